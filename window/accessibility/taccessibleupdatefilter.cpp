#include "taccessibleupdatefilter.h"

#include <QAccessible>
#include <QPointer>

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

QPointer<QObject> &toldFocus()
{
    static QPointer<QObject> focus;
    return focus;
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
    passOn(event);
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
