#pragma once

#include "usagelanguage.h"

#include <functional>
#include <string>
#include <string_view>

/**
 * What the command line asks for, decided before Qt starts, so that none of it needs a
 * display: the window, the usage or the version, or a refusal. Qt's own standard options
 * (-platform, -display, -style, -reverse, ...) are left to Qt; any other argument is refused.
 * The window is refused as well when no display can be reached, where Qt's platform plugin
 * would abort. The usage is in the user's language (German or English); refusals stay English.
 */
class TCommandLine
{
public:
    enum class Outcome { OpenWindow, Help, Version, BadArgument, NoDisplay };
    /// Reads an environment variable, like std::getenv: null when it is not set.
    using Environment = std::function<const char *(const char *)>;

    TCommandLine(int argc, const char *const *argv, const Environment &environment);

    Outcome outcome() const { return m_outcome; }
    /// What to print: the usage, the version or the reason of a refusal; empty for the window.
    const std::string &text() const { return m_text; }
    /// What a message box shows: the usage in paragraphs that the box flows, else text().
    const std::string &boxText() const;
    /// True for the usage and the version, which go to standard output; the rest to standard error.
    bool toStandardOutput() const;
    /// 0 for the window, the usage and the version, 1 without a display, 2 for a bad argument.
    int exitStatus() const;
    /// Prints text() on its stream and returns exitStatus(); where the text cannot be written
    /// (a full disk, a closed standard output) it says so on standard error, with status 1
    /// in place of 0.
    int answer() const;
    /// The line to print where Qt's platform cannot start although a display seemed named: the
    /// no-display message, naming the settings that chose the display.
    std::string platformFailure() const;

private:
    void read(int argc, const char *const *argv);
    void refuse(const std::string &reason);
    std::string noDisplayLine(const std::string &reason) const;
    bool displayReachable(const Environment &environment) const;

    std::string m_program;
    std::string m_platform;
    // What chose the platform and its display, as given: "-platform ''", "DISPLAY=':54'", ...
    std::string m_platformSetting;
    std::string m_displaySetting;
    std::string m_environmentDisplays;
    quendrel::UsageLanguage m_language = quendrel::UsageLanguage::English;
    Outcome m_outcome = Outcome::OpenWindow;
    std::string m_text;
    std::string m_boxText;
};
