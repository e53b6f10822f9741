/*
 * Widens a check box's clickable area to its whole rectangle.
 */
#include "tcheckbox.h"

TCheckBox::TCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{}

bool TCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
