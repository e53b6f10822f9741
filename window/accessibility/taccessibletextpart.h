#pragma once

#include <QAccessibleInterface>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>

/**
 * One run of a label's rich text as its own accessible object: plain text, or a link that
 * can be pressed. Screen readers know links only as objects, and read a label's runs in the
 * order of their places on the screen.
 */
class TAccessibleTextPart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    /// A run of \a parent with \a text, a link to \a url unless that is empty, placed where
    /// \a placement says within the parent, in the parent's coordinates.
    TAccessibleTextPart(QAccessibleInterface *parent, QString text, QUrl url,
                        std::function<QRect()> placement);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QAccessibleInterface *m_parent;
    QString m_text;
    QUrl m_url;
    std::function<QRect()> m_placement;
};
