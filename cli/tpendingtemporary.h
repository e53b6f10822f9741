#pragma once

#ifndef _WIN32
#include <csignal>
#endif

namespace quendrel {

/**
 * The one new file that a replacement has in the making, which SIGINT, SIGTERM and SIGHUP
 * (on Windows: Ctrl+C, Ctrl+Break and closing the console) remove before the program ends with
 * the signal's own status. An object holds those signals off while it lives, so that a file is
 * created and named pending, or renamed and forgotten, in one step as a signal sees it; the
 * first one installs the handlers.
 */
class TPendingTemporary
{
public:
    TPendingTemporary();
    ~TPendingTemporary();
    TPendingTemporary(const TPendingTemporary &) = delete;
    TPendingTemporary &operator=(const TPendingTemporary &) = delete;

#ifdef _WIN32
    /// The file \a path is what a signal removes from now on; it must allow deletion.
    void set(const wchar_t *path);
#else
    /// The file \a name in the open folder \a folder is what a signal removes from now on.
    void set(int folder, const char *name);
#endif
    /// No file is pending any longer.
    void clear();

private:
#ifndef _WIN32
    sigset_t m_saved{};
#endif
};

} // namespace quendrel
