/*
 * Decides from argv and a few environment variables, without using Qt, whether the window may
 * open. The constructor collects the program's name and the settings that choose a platform, then
 * read() scans the arguments, and only where these still ask for the window does
 * displayReachable() look for a display. Outcome and text are fixed from then on: answer() prints
 * the text, and platformFailure() builds its line from the recorded settings.
 */
#include "tcommandline.h"

#include "escapedtext.h"
#include "quendrel_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// takesValue makes read() consume the following argument as well, so that a value is not judged as
// an option.
struct QtOption {
    std::string_view name;
    bool takesValue;
};

// The options that Qt 6's application objects and its xcb plugin take out of argv themselves,
// each also written with two dashes.
constexpr QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
};
// The options that Qt also takes with their value joined by "=".
constexpr std::string_view QtJoinedOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};

// "-style" and "--style" both name "style"; an argument without a leading dash names nothing.
std::string_view optionName(std::string_view argument)
{
    // A lone "-" names nothing either, so read() refuses it.
    if (argument.size() < 2 || argument[0] != '-')
        return {};
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument;
}

// The result points into the static table and stays valid; null means that Qt does not know the
// name.
const QtOption *findQtOption(std::string_view name)
{
    const auto *found =
        std::find_if(std::begin(QtOptions), std::end(QtOptions),
                     [name](const QtOption &option) { return option.name == name; });
    return found == std::end(QtOptions) ? nullptr : found;
}

bool isJoinedQtOption(std::string_view name)
{
    return std::any_of(std::begin(QtJoinedOptions), std::end(QtJoinedOptions),
                       [name](std::string_view prefix) {
                           // A value must follow the "=": "style=fusion" passes, while "style="
                           // alone is found in neither table and is refused.
                           return name.starts_with(prefix) && name.size() > prefix.size();
                       });
}

// Windows always has its desktop; elsewhere the display server is found through the
// environment.
#ifdef _WIN32
constexpr bool DisplayFromEnvironment = false;
#else
constexpr bool DisplayFromEnvironment = true;
#endif

// Where a path may be split; -display names an X11 server, which Windows does not have.
#ifdef _WIN32
constexpr std::string_view PathSeparators = "/\\";
constexpr std::string_view QtOptionExamples = "-platform NAME,\n-style NAME, -reverse";
#else
constexpr std::string_view PathSeparators = "/";
constexpr std::string_view QtOptionExamples =
    "-platform NAME,\n-display DISPLAY, -style NAME, -reverse";
#endif

bool isSet(const char *value)
{
    // A variable that is set but empty counts as not set.
    return value && *value;
}

std::string quoted(std::string_view text)
{
    // The quotes keep an empty value visible, as in QT_QPA_PLATFORM=''.
    std::string shown(1, '\'');
    shown += quendrel::EscapedText(text);
    shown += '\'';
    return shown;
}

std::string usageLine(const std::string &program)
{
    return "Usage: " + program + " [--help | --version | Qt option...]\n";
}

std::string helpText(const std::string &program)
{
    return usageLine(program) +
           "Opens the " QUENDREL_NAME " window, which turns an e-mail address into a mailto\n"
           "link written as decimal character references.\n"
           "\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Qt's standard options work as in any Qt program, for example " +
           std::string(QtOptionExamples) + ".\n";
}

} // namespace

TCommandLine::TCommandLine(int argc, const char *const *argv, const Environment &environment)
{
    // argc may be 0 and argv[0] null, so a fixed name stands in.
    const std::string_view invoked = argc > 0 && argv[0] ? argv[0] : "quendrel";
    // In "/usr/bin/quendrel" the last separator is at 8, so the name starts at 9. Without a
    // separator, npos + 1 wraps to 0 and the whole text is kept.
    m_program = quendrel::EscapedText(invoked.substr(invoked.find_last_of(PathSeparators) + 1));
    if (const char *platform = environment("QT_QPA_PLATFORM")) {
        m_platform = platform;
        m_platformSetting = "QT_QPA_PLATFORM=" + quoted(platform);
    }
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char *value = environment(variable); isSet(value))
            m_environmentDisplays += std::string(m_environmentDisplays.empty() ? "" : " ") +
                                     variable + "=" + quoted(value);
    }
    // Runs after the environment is read, so that -platform replaces QT_QPA_PLATFORM both in the
    // check and in the failure line.
    read(argc, argv);
    // Help, version and a refusal need no display, so their outcome must not be replaced here.
    if (m_outcome == Outcome::OpenWindow && !displayReachable(environment)) {
        m_outcome = Outcome::NoDisplay;
        m_text = noDisplayLine("neither DISPLAY nor WAYLAND_DISPLAY names one");
    }
}

// The first argument that decides ends the reading, as with getopt.
void TCommandLine::read(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            m_outcome = Outcome::Help;
            m_text = helpText(m_program);
            return;
        }
        if (argument == "--version") {
            m_outcome = Outcome::Version;
            m_text = QUENDREL_NAME " " QUENDREL_VERSION "\n";
            return;
        }
        const std::string_view name = optionName(argument);
        // The value is part of this argument, so nothing more is consumed.
        if (isJoinedQtOption(name))
            continue;
        const QtOption *option = findQtOption(name);
        if (!option) {
            refuse("unrecognized argument " + quoted(argument));
            return;
        }
        if (!option->takesValue)
            continue;
        // Steps onto the value, so "-title --help" sets a title and shows no help. Where the
        // option comes last, i reaches argc and there is no value to read.
        if (++i == argc) {
            refuse("option " + quoted(argument) + " needs a value");
            return;
        }
        // Only these two options bear on the display check; given twice, the later one replaces
        // the earlier.
        if (name == "platform") {
            m_platform = argv[i];
            m_platformSetting = std::string(argument) + " " + quoted(argv[i]);
        } else if (name == "display") {
            m_displaySetting = std::string(argument) + " " + quoted(argv[i]);
        }
    }
}

std::string TCommandLine::noDisplayLine(const std::string &reason) const
{
    return m_program + ": no display could be opened: " + reason + "\n";
}

void TCommandLine::refuse(const std::string &reason)
{
    // Only records the refusal. read() has to return right after it, or a later --help could
    // replace the outcome.
    m_outcome = Outcome::BadArgument;
    m_text = m_program + ": " + reason + "\n" + usageLine(m_program) + "Try '" + m_program +
             " --help' for more information.\n";
}

// A platform override may list several plugins, separated by ';', each with ':' options.
// Those other than xcb and wayland (offscreen, minimal, vnc, eglfs, ...) need no display.
bool TCommandLine::displayReachable(const Environment &environment) const
{
    // The setting holds the option's own name too, so it is non-empty whenever -display was given.
    const bool x11 = !m_displaySetting.empty() || isSet(environment("DISPLAY"));
    const bool wayland = isSet(environment("WAYLAND_DISPLAY"));
    // With no platform named, either kind of display will do.
    if (m_platform.empty())
        return !DisplayFromEnvironment || x11 || wayland;
    std::string_view rest = m_platform;
    while (!rest.empty()) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        // Drops the entry and its ';'. The last entry has no ';', so for "wayland" min() limits
        // the 8 characters to the 7 that are left.
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::string_view plugin = entry.substr(0, entry.find(':'));
        // One usable entry is enough: "xcb;offscreen" passes without any display through its
        // second entry. Empty names are skipped, so ";" alone ends in false.
        if (plugin == "xcb" ? x11 : plugin.starts_with("wayland") ? wayland : !plugin.empty())
            return true;
    }
    return false;
}

bool TCommandLine::toStandardOutput() const
{
    return m_outcome == Outcome::Help || m_outcome == Outcome::Version;
}

int TCommandLine::exitStatus() const
{
    switch (m_outcome) {
    case Outcome::OpenWindow:
    case Outcome::Help:
    case Outcome::Version:
        return 0;
    case Outcome::NoDisplay:
        return 1;
    case Outcome::BadArgument:
        return 2;
    }
    // Every enumerator returns above; this covers a value outside the enumeration.
    return 2;
}

int TCommandLine::answer() const
{
    std::FILE *stream = toStandardOutput() ? stdout : stderr;
    // fputs() may merely fill the buffer, so a full disk can show up only at the flush.
    if (std::fputs(m_text.c_str(), stream) != EOF && std::fflush(stream) == 0)
        return exitStatus();
    // Taken at once, before another library call can overwrite errno.
    const int error = errno;
    std::fprintf(stderr, "%s: write error: %s\n", m_program.c_str(), std::strerror(error));
    // A failed write turns the 0 of help or version into EXIT_FAILURE, while a refusal keeps its
    // own 1 or 2.
    return exitStatus() != 0 ? exitStatus() : EXIT_FAILURE;
}

// Every setting that chose the platform or its display, as it was given.
std::string TCommandLine::platformFailure() const
{
    std::string settings;
    for (const std::string *setting :
         {&m_platformSetting, &m_displaySetting, &m_environmentDisplays}) {
        // Settings that were not given are empty and must not leave a stray space in the line.
        if (!setting->empty())
            settings += (settings.empty() ? "" : " ") + *setting;
    }
    return noDisplayLine(settings.empty() ? std::string("Qt's platform did not start")
                                          : "Qt's platform did not start with " + settings);
}
