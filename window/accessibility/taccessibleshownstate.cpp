/*
 * Sends the AT-SPI signal that a widget's visible state is now set, over the D-Bus connection that
 * Qt's bridge already holds. tellVisible builds the object's path from its accessible id and
 * passes it and the application's root as references, which the stream operators marshal. Without
 * QUENDREL_ATSPI the call does nothing.
 */
#include "taccessibleshownstate.h"

#ifdef QUENDREL_ATSPI

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

namespace {

// The names Qt's bridge uses for its connection to the accessibility bus and for its objects.
constexpr char BridgeConnection[] = "a11y";
constexpr char ObjectPathPrefix[] = "/org/a11y/atspi/accessible/";
constexpr char RootPath[] = "/org/a11y/atspi/accessible/root";

// AT-SPI's reference to an object: the bus name of its application and its path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// Both operators must keep the same order, service then path, which gives the D-Bus type (so).
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

void TAccessibleShownState::tellVisible(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    // This looks up an existing connection by name and opens none, so it is unconnected where the
    // bridge has not made it.
    const QDBusConnection bus(QString::fromLatin1(BridgeConnection));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!bus.isConnected() || !iface)
        return;
    // The type must be registered before the send, or D-Bus cannot marshal the references.
    qDBusRegisterMetaType<ObjectReference>();
    const QString path =
        QString::fromLatin1(ObjectPathPrefix) + QString::number(QAccessible::uniqueId(iface));
    const ObjectReference object{bus.baseService(), QDBusObjectPath(path)};
    const ObjectReference application{bus.baseService(),
                                      QDBusObjectPath(QString::fromLatin1(RootPath))};
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    // The 1 says that the state was set. The object travels inside a variant and the application
    // as a bare structure, so the signature is siiv(so).
    signal << QStringLiteral("visible") << 1 << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(object)))
           << QVariant::fromValue(application);
    bus.send(signal);
}

#else

void TAccessibleShownState::tellVisible(QWidget *) {}

#endif
