/*
 * Runs an Xvfb child process for as long as the object lives. The constructor blocks until the
 * server has written its display number to a pipe or closed it, so a non-empty name means that the
 * server has reported a display. The destructor ends the child and waits for it.
 */
#include "virtualdisplay.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Only the read end closes on exec; the write end must survive it, because -displayfd names
    // that descriptor by number.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Xvfb picks a free display itself and writes its number to the inherited pipe.
    std::string writeEnd = std::to_string(fds[1]);
    std::vector<char *> argv{const_cast<char *>("Xvfb"),
                             const_cast<char *>("-displayfd"),
                             writeEnd.data(),
                             const_cast<char *>("-screen"),
                             const_cast<char *>("0"),
                             const_cast<char *>("1280x1024x24"),
                             const_cast<char *>("-nolisten"),
                             const_cast<char *>("tcp"),
                             nullptr};
    // Its own chatter (such as display numbers taken by others) is not for the reader.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pid's value is unspecified after a failed spawn, so it is set back to the mark that the
    // loop below and the destructor test.
    if (posix_spawnp(&m_pid, "Xvfb", &quiet, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    // The parent's copy must be closed before reading. While it is open, a server that exits
    // without a number would never cause an end of file, and read() would block forever.
    close(fds[1]);
    std::string number;
    char c = 0;
    // The number ends at the line feed: "7\n" becomes ":7".
    while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_name = ':' + number;
}

VirtualDisplay::~VirtualDisplay()
{
    // Signalling pid -1 would reach every process the user may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Waiting reaps the child, so that no zombie is left.
    waitpid(m_pid, nullptr, 0);
}
