#include "tplatformstart.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// A message with its own copy of the context's strings, which need not outlive the call; a
// null string stays null, which Qt's formatting tells apart from an empty one.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::string failure;
QtMessageHandler previousHandler = nullptr;
// Qt's threads that start with its platform (xcb's event reader, D-Bus) may report as well.
std::mutex heldLock;
std::vector<HeldMessage> held;

const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

} // namespace

TPlatformStart::TPlatformStart(std::string failureLine)
{
    failure = std::move(failureLine);
    previousHandler = qInstallMessageHandler(&TPlatformStart::holdMessage);
}

void TPlatformStart::started()
{
    if (!QGuiApplication::primaryScreen())
        fail();
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        previousHandler(message.type, context, message.text);
    }
}

void TPlatformStart::holdMessage(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type == QtFatalMsg)
        fail();
    const std::lock_guard lock(heldLock);
    held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                    QByteArray(context.category), message});
}

// Qt is half started: no destructor may run, as Qt's own abort would not run one either.
void TPlatformStart::fail()
{
    std::fputs(failure.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
