#include "tplatformstart.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A message with its own copy of the context's strings, which need not outlive the call.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::string failure;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

std::string copied(const char *text)
{
    return text ? text : "";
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
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        previousHandler(message.type, context, message.text);
    }
    held.clear();
}

void TPlatformStart::holdMessage(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type == QtFatalMsg)
        fail();
    held.push_back({type, copied(context.file), context.line, copied(context.function),
                    copied(context.category), message});
}

// Qt is half started: no destructor may run, as Qt's own abort would not run one either.
void TPlatformStart::fail()
{
    std::fputs(failure.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
