#pragma once

#include <QAccessibleWidget>
#include <QList>

class QLabel;

/**
 * A rich-text label with links as assistive technology sees it: the label, its text as
 * accessible name, and each run of its text as a child, the links among them with the role
 * of a link that can be pressed. Qt exposes such a label as one plain text, links lost.
 */
class TAccessibleLinkLabel : public QAccessibleWidget
{
public:
    explicit TAccessibleLinkLabel(QLabel *label);
    ~TAccessibleLinkLabel() override;
    TAccessibleLinkLabel(const TAccessibleLinkLabel &) = delete;
    TAccessibleLinkLabel &operator=(const TAccessibleLinkLabel &) = delete;

    /// Whether \a label shows a link, for which this interface is meant.
    static bool hasLink(const QLabel *label);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

private:
    QLabel *label() const;
    QRect placement(int start, int end) const;

    QList<QAccessible::Id> m_parts;
};
