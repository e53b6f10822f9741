#include "tpendingtemporary.h"

#ifdef _WIN32
#include <cwchar>
#include <iterator>
#include <mutex>
#include <windows.h>
#else
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quendrel {

#ifndef _WIN32

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only what a signal handler may touch.
volatile sig_atomic_t pendingFolder = -1;
char pendingName[64];

extern "C" void removePendingAndEnd(int signal)
{
    if (pendingFolder >= 0)
        unlinkat(pendingFolder, pendingName, 0);
    // The default action ends the program with the signal once the handler returns, since the
    // signal stays blocked till then.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void installHandlers()
{
    struct sigaction action {
    };
    action.sa_handler = removePendingAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : EndingSignals) {
        struct sigaction previous {
        };
        // A signal ignored by whoever started the program stays ignored, as nohup wants.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : EndingSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

TPendingTemporary::TPendingTemporary()
{
    static const bool installed = (installHandlers(), true);
    (void)installed;
    const sigset_t blocked = endingSignals();
    sigprocmask(SIG_BLOCK, &blocked, &m_saved);
}

TPendingTemporary::~TPendingTemporary()
{
    sigprocmask(SIG_SETMASK, &m_saved, nullptr);
}

void TPendingTemporary::set(int folder, const char *name)
{
    std::strncpy(pendingName, name, sizeof pendingName - 1);
    pendingFolder = folder;
}

void TPendingTemporary::clear()
{
    pendingFolder = -1;
}

#else

namespace {

// Up to the longest path Windows knows, with its end.
wchar_t pendingPath[32768];
bool pendingSet = false;
// The console's handler runs on a thread of its own: it waits while the file is being named.
std::recursive_mutex pendingLock;

BOOL WINAPI removePendingAndEnd(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    pendingLock.lock();
    if (pendingSet)
        DeleteFileW(pendingPath);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace

TPendingTemporary::TPendingTemporary()
{
    static const bool installed = SetConsoleCtrlHandler(removePendingAndEnd, TRUE) != 0;
    (void)installed;
    pendingLock.lock();
}

TPendingTemporary::~TPendingTemporary()
{
    pendingLock.unlock();
}

void TPendingTemporary::set(const wchar_t *path)
{
    std::wcsncpy(pendingPath, path, std::size(pendingPath) - 1);
    pendingSet = true;
}

void TPendingTemporary::clear()
{
    pendingSet = false;
}

#endif

} // namespace quendrel
