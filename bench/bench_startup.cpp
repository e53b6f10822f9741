// Start-up time and peak memory of the tool beside a bare Qt window with one label. Both run in
// alternation on the X server that DISPLAY names (make bench starts an Xvfb of its own, once
// bare and once under openbox, as users have it).
// Start-up is the time from spawning the process until the first drawing on the screen after
// its window is mapped; memory is the peak resident set size that wait4 reports once the window
// has settled.
#include "median.h"
#include "paintwatcher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Sample {
    double mappedMs;
    double startupMs;
    double peakRssMiB;
};

struct Program {
    const char *label;
    std::string path;
    std::vector<Sample> samples;
};

std::vector<std::string> childEnvironment(const std::string &display)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("QT_QPA_PLATFORM=") &&
            !variable.starts_with("WAYLAND_DISPLAY="))
            environment.push_back(variable);
    }
    environment.push_back("DISPLAY=" + display);
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    return environment;
}

std::optional<Sample> runOnce(const std::string &path, std::vector<std::string> environment,
                              PaintWatcher &watcher)
{
    watcher.waitForQuiet(100ms, 2s);
    std::vector<char *> envp;
    envp.reserve(environment.size() + 1);
    std::transform(environment.begin(), environment.end(), std::back_inserter(envp),
                   [](std::string &variable) { return variable.data(); });
    envp.push_back(nullptr);
    std::string program = path;
    char *argv[] = {program.data(), nullptr};

    // The programs' own diagnostics would only interleave with the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return std::nullopt;
    const bool painted = watcher.waitForFirstPaint(20s);
    const std::chrono::duration<double, std::milli> startup = Clock::now() - start;
    // Let start-up run to its end, so that the peak memory covers all of it.
    watcher.waitForQuiet(300ms, 5s);

    kill(pid, SIGTERM);
    rusage usage{};
    int status = 0;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!painted)
        return std::nullopt;
    const std::chrono::duration<double, std::milli> mapped = watcher.mappedAt() - start;
    return Sample{mapped.count(), startup.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

std::string propertyText(xcb_connection_t *connection, xcb_window_t window, const char *name,
                         xcb_atom_t type)
{
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return {};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, type, 0, 64), nullptr);
    std::free(atom);
    std::string text;
    if (reply && xcb_get_property_value_length(reply) > 0)
        text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}

// The name the window manager gives itself (EWMH), empty without one.
std::string windowManagerName(const char *display)
{
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    std::string name;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const std::string check =
            propertyText(connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        if (check.size() == sizeof(xcb_window_t)) {
            xcb_window_t manager = 0;
            std::memcpy(&manager, check.data(), sizeof(manager));
            name = propertyText(connection, manager, "_NET_WM_NAME", XCB_GET_PROPERTY_TYPE_ANY);
        }
    }
    xcb_disconnect(connection);
    return name;
}

template <typename Field> double medianOf(const Program &program, Field field)
{
    std::vector<double> values;
    values.reserve(program.samples.size());
    std::transform(program.samples.begin(), program.samples.end(), std::back_inserter(values),
                   [field](const Sample &sample) { return sample.*field; });
    return median(values);
}

void printVerdict(const char *what, double ratio, double target)
{
    std::printf("%-22s %6.3f  (target <= %.2f: %s)\n", what, ratio, target,
                ratio <= target ? "met" : "NOT met");
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "bench_startup: no X server in DISPLAY (make bench starts one)\n");
        return 1;
    }
    PaintWatcher watcher(display);
    if (!watcher.isValid()) {
        std::fprintf(stderr, "bench_startup: no DAMAGE extension on %s\n", display);
        return 1;
    }
    const std::vector<std::string> environment = childEnvironment(display);
    Program bare{"bare window (1 label)", BARE_WINDOW_PROGRAM, {}};
    Program tool{"quendrel", QUENDREL_PROGRAM, {}};

    // One unmeasured start each fills the file system and font caches.
    for (int run = -1; run < runs; ++run) {
        for (Program *program : {&bare, &tool}) {
            const std::optional<Sample> sample = runOnce(program->path, environment, watcher);
            if (!sample) {
                std::fprintf(stderr, "bench_startup: %s showed no window\n", program->path.c_str());
                return 1;
            }
            if (run >= 0)
                program->samples.push_back(*sample);
        }
    }

    const std::string manager = windowManagerName(display);
    std::printf("Start-up until the first paint, and peak RSS; medians of %d runs, xcb on Xvfb %s, "
                "%s%s\n",
                runs, display, manager.empty() ? "no window manager" : "under ", manager.c_str());
    std::printf("%-22s %12s %12s %14s\n", "", "mapped ms", "start-up ms", "peak RSS MiB");
    for (const Program *program : {&bare, &tool})
        std::printf("%-22s %12.1f %12.1f %14.1f\n", program->label,
                    medianOf(*program, &Sample::mappedMs), medianOf(*program, &Sample::startupMs),
                    medianOf(*program, &Sample::peakRssMiB));
    // A window manager is what users have; without one the frame costs nothing.
    const double startupTarget = manager.empty() ? 1.25 : 1.15;
    printVerdict("start-up ratio",
                 medianOf(tool, &Sample::startupMs) / medianOf(bare, &Sample::startupMs),
                 startupTarget);
    printVerdict("memory ratio",
                 medianOf(tool, &Sample::peakRssMiB) / medianOf(bare, &Sample::peakRssMiB), 1.25);
    return 0;
}
