/*
 * Reads a descriptor to its end into a string, sized up front for a regular file and grown as
 * needed for anything else. ReadWhole() turns failed allocations into an error code and leaves no
 * partial data after an error.
 */
#include "readwhole.h"

#include <cerrno>
#include <cstddef>
#include <new>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quendrel {

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;

#ifdef _WIN32
long long readSome(int descriptor, char *into, std::size_t size)
{
    // _read() returns an int, so a single call asks for at most 2^30 bytes; the loop in readInto()
    // fetches the rest.
    constexpr std::size_t Most = 1u << 30;
    return _read(descriptor, into, static_cast<unsigned>(size < Most ? size : Most));
}
#else
long long readSome(int descriptor, char *into, std::size_t size)
{
    return ::read(descriptor, into, size);
}
#endif

// For a file of 5 bytes this gives 6: the first read can take all 5, and the next finds room for
// one byte and returns 0, without the buffer growing.
std::size_t firstCapacity(int descriptor)
{
    struct stat status {
    };
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0)
        return static_cast<std::size_t>(status.st_size) + 1;
    return BlockSize;
}

std::error_code readInto(int descriptor, std::string &bytes)
{
    std::size_t size = 0;
    bytes.resize(firstCapacity(descriptor));
    for (;;) {
        // A read of size zero would look like the end, so a full buffer grows first: by 1 MiB
        // while small, then by half.
        if (size == bytes.size())
            bytes.resize(size + (size < BlockSize ? BlockSize : size / 2));
        const long long got = readSome(descriptor, bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return {};
}

} // namespace

std::error_code ReadWhole(int descriptor, std::string &bytes) noexcept
{
    try {
        const std::error_code error = readInto(descriptor, bytes);
        if (error)
            bytes.clear();
        return error;
    } catch (const std::bad_alloc &) {
        std::string().swap(bytes);
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

} // namespace quendrel
