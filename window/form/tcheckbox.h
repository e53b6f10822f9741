#pragma once

#include <QCheckBox>

/**
 * A check box that toggles when clicked anywhere in its rectangle, also right of its
 * caption, as the platform's check box does; Qt's own takes clicks only on the indicator
 * and the caption.
 */
class TCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};
