#include "taccessibleupdatefilter.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

QPointer<QObject> &toldFocus()
{
    static QPointer<QObject> focus;
    return focus;
}

// The text of the multi-line box that last changed, as it was after that change.
struct TextBefore {
    QPointer<QPlainTextEdit> edit;
    QString text;
};

TextBefore &textBefore()
{
    static TextBefore before;
    return before;
}

bool isTextChange(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
           type == QAccessible::TextUpdated;
}

} // namespace

void TAccessibleUpdateFilter::install()
{
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(&filter);
    if (current != &filter)
        previousHandler = current;
}

void TAccessibleUpdateFilter::filter(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus)
        toldFocus() = event->object();
    else if (event->type() == QAccessible::TextSelectionChanged && event->object() != toldFocus())
        return;
    auto *edit = qobject_cast<QPlainTextEdit *>(event->object());
    if (edit && isTextChange(event->type())) {
        passOnWithRemovedText(event, edit);
        textBefore() = {edit, edit->toPlainText()};
        return;
    }
    passOn(event);
}

// Qt's multi-line boxes tell a removal by as many spaces as were removed; Orca speaks them, and
// cannot tell that the user deleted the selection. The text they held before has the real ones.
void TAccessibleUpdateFilter::passOnWithRemovedText(QAccessibleEvent *event, QPlainTextEdit *edit)
{
    if (textBefore().edit != edit || event->type() == QAccessible::TextInserted) {
        passOn(event);
        return;
    }
    const QString &before = textBefore().text;
    if (event->type() == QAccessible::TextRemoved) {
        const auto *removal = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent told(
            edit, removal->changePosition(),
            before.mid(removal->changePosition(), removal->textRemoved().size()));
        passOn(&told);
        return;
    }
    const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
    QAccessibleTextUpdateEvent told(
        edit, update->changePosition(),
        before.mid(update->changePosition(), update->textRemoved().size()), update->textInserted());
    passOn(&told);
}

// Qt hands an event to the platform only while no handler is installed. It has given a table's
// model change to the table before calling the handler, and gives it again here: the window
// has no table.
void TAccessibleUpdateFilter::passOn(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filter);
}
