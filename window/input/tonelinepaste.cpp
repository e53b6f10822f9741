#include "tonelinepaste.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

// Carriage returns, line feeds and the Unicode line and paragraph separators taken out.
QString withoutLineBreaks(QString text)
{
    text.removeIf([](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return text;
}

} // namespace

TOneLinePaste::TOneLinePaste(QLineEdit *field)
    : QObject(field)
    , m_field(field)
{
    field->installEventFilter(this);
}

// The field's destructor still sends events (it gives up the focus) when it is a QLineEdit no
// more; qobject_cast sees that, where a call on the field would not.
bool TOneLinePaste::eventFilter(QObject *watched, QEvent *event)
{
    const auto *field = qobject_cast<const QLineEdit *>(watched);
    if (!field || field->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            paste(QClipboard::Clipboard);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            m_field->deselect();
            paste(QClipboard::Selection);
            return true;
        }
        break;
    case QEvent::Drop:
        return dropJoined(static_cast<QDropEvent *>(event));
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent *>(event));
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// As the field's own paste: nothing happens for an empty clipboard unless text is selected.
void TOneLinePaste::paste(QClipboard::Mode mode)
{
    const QString text = withoutLineBreaks(QGuiApplication::clipboard()->text(mode));
    if (text.isEmpty() && !m_field->hasSelectedText())
        return;
    closeUndoStep();
    m_field->insert(text);
    closeUndoStep();
}

// The field's own drop, handed the joined text, places and selects it. The event goes to the
// field straight: the application delivers drops only from the window's drag handling.
bool TOneLinePaste::dropJoined(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return false;
    QMimeData mime;
    mime.setText(withoutLineBreaks(event->mimeData()->text()));
    QDropEvent drop(event->position(), event->possibleActions(), &mime, event->buttons(),
                    event->modifiers());
    drop.setDropAction(event->dropAction());
    closeUndoStep();
    m_field->event(&drop);
    closeUndoStep();
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
    return true;
}

// The field's own menu, its paste entry, named as the field names it, joining too.
void TOneLinePaste::showContextMenu(const QContextMenuEvent *event)
{
    QMenu *menu = m_field->createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste"))
            continue;
        disconnect(action, &QAction::triggered, m_field, nullptr);
        connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The field ends an undo step when its caret moves; a move there and back ends one without
// changing anything. With text selected, replacing it ends the step itself.
void TOneLinePaste::closeUndoStep()
{
    if (m_field->hasSelectedText() || m_field->text().isEmpty())
        return;
    const int at = m_field->cursorPosition();
    m_field->setCursorPosition(at > 0 ? at - 1 : at + 1);
    m_field->setCursorPosition(at);
}
