/*
 * Compares the class name that Qt passes with a few known ones and builds the matching accessible
 * interface. Qt asks again for each base class in turn, from the most derived up, so a subclass of
 * QLineEdit is served once its base's name comes round. Null means no answer here and lets Qt look
 * further.
 */
#include "taccessiblefactory.h"

#include "taccessiblelineedit.h"
#include "taccessiblelinklabel.h"
#include "tcaptionpanel.h"
#include "tformmain.h"
#include "tnotification.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

void TAccessibleFactory::install()
{
    QAccessible::installFactory(&TAccessibleFactory::create);
}

QAccessibleInterface *TAccessibleFactory::create(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(TformMain::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(TCaptionPanel::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String(TNotification::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new TAccessibleLineEdit(static_cast<QLineEdit *>(widget));
    if (className == QLatin1String(QLabel::staticMetaObject.className())) {
        auto *label = static_cast<QLabel *>(widget);
        // A label without links falls through to null and so keeps Qt's own interface.
        if (TAccessibleLinkLabel::hasLink(label))
            return new TAccessibleLinkLabel(label);
    }
    return nullptr;
}
