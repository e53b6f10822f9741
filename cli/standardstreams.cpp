/*
 * Gives the program raw bytes on its standard streams, once for Windows and once for POSIX
 * systems. SetUpStandardStreams() has to run before the program opens any file, since a descriptor
 * closed by the caller would otherwise go to the first file opened. Reading goes through
 * ReadWhole() unless a Windows console is attached, and writing loops until the system has taken
 * every byte or reports an error.
 */
#include "standardstreams.h"

#include "readwhole.h"
#include "tconsoleinput.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <new>

#ifdef _WIN32
#include <io.h>
#include <string>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quendrel {

#ifdef _WIN32

namespace {

HANDLE standardHandle(int descriptor)
{
    return GetStdHandle(descriptor == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool writeConsole(HANDLE console, std::string_view bytes)
{
    // The first call only measures, the second converts. With the size given, no closing null is
    // counted: the two bytes of "é" give a length of 1.
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written,
                         nullptr) != 0;
}

} // namespace

std::streambuf *ConsoleInputBuffer()
{
    // One buffer for the whole run, so that characters it has read ahead are still there for the
    // next caller.
    static TConsoleInput console;
    return TConsoleInput::StandardInputIsConsole() ? &console : nullptr;
}

std::error_code ReadStandardInput(std::string &bytes) noexcept
{
    std::streambuf *console = ConsoleInputBuffer();
    if (!console)
        return ReadWhole(0, bytes);
    try {
        bytes.assign(std::istreambuf_iterator<char>(console), std::istreambuf_iterator<char>());
        return {};
    } catch (const std::bad_alloc &) {
        // Swapping gives the memory back, where clear() would keep the capacity.
        std::string().swap(bytes);
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

void SetUpStandardStreams() noexcept
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

bool WriteStandardStream(int descriptor, std::string_view bytes) noexcept
{
    const HANDLE handle = standardHandle(descriptor);
    DWORD mode = 0;
    try {
        // GetConsoleMode() succeeds only for a console; a file or pipe goes on to WriteFile()
        // below.
        if (GetConsoleMode(handle, &mode))
            return writeConsole(handle, bytes);
    } catch (...) {
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

#else

std::streambuf *ConsoleInputBuffer()
{
    return nullptr;
}

std::error_code ReadStandardInput(std::string &bytes) noexcept
{
    return ReadWhole(0, bytes);
}

void SetUpStandardStreams() noexcept
{
    // In rising order, as open() returns the lowest free descriptor: with 0 and 1 closed, the null
    // device lands on 0 and then on 1, and dup2() is not needed.
    for (const int descriptor : {0, 1, 2}) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The wrong way round: a read of a closed input, or a write of a closed output, fails.
        const int opened = open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool WriteStandardStream(int descriptor, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

#endif

} // namespace quendrel
