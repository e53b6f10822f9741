#pragma once

#include <QtGlobal>

#include <string>

/**
 * Watches the start of Qt's platform plugin, which aborts the program with a core dump where
 * the display named does not answer (a stale DISPLAY or WAYLAND_DISPLAY, -platform ''). Like
 * the programs of other toolkits, the program then ends with one line on standard error and
 * status 1. Qt's messages from the start are held back meanwhile, so that the line stands
 * alone, and passed on once the platform is up.
 */
class TPlatformStart
{
public:
    /// From now on until started(), a fatal message of Qt ends the program with \a failureLine.
    explicit TPlatformStart(std::string failureLine);
    /// Ends the program as above where Qt came up without a screen (linuxfb without a frame
    /// buffer), which is a platform that did not start as well; else passes on what Qt said
    /// while it started.
    void started();

    TPlatformStart(const TPlatformStart &) = delete;
    TPlatformStart &operator=(const TPlatformStart &) = delete;

private:
    static void holdMessage(QtMsgType type, const QMessageLogContext &context,
                            const QString &message);
    [[noreturn]] static void fail();
};
