#include "taltkeyfilter.h"

#include <QKeyEvent>

namespace {

// X11 reports AltGr as the group switch; Windows reports it as Ctrl+Alt, which is why Qt's
// own fields take Ctrl+Alt text.
bool isAltGr(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    return modifiers.testFlag(Qt::GroupSwitchModifier) || (modifiers & ctrlAlt) == ctrlAlt;
}

// Editing keys such as Backspace carry a control character and stay with the field.
bool insertsText(const QString &text)
{
    return !text.isEmpty() && text.front().category() != QChar::Other_Control;
}

// Text that Alt or Meta without AltGr would insert.
bool isAltChord(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return (modifiers & (Qt::AltModifier | Qt::MetaModifier)) && !isAltGr(modifiers) &&
           insertsText(event.text());
}

} // namespace

// Access keys have had their turn before the key press reaches the field, so a chord that
// arrives here matched no enabled control and is dropped.
bool TAltKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isAltChord(*static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
