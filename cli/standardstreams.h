#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

namespace quendrel {

/**
 * Makes the standard descriptors safe to use: one that the caller closed (`<&-`) is taken by
 * the null device opened the other way round, so that no file the program opens lands on it
 * and its use fails with "Bad file descriptor". On Windows the streams pass bytes unchanged.
 * A closed pipe becomes a write error instead of a signal.
 */
void SetUpStandardStreams() noexcept;

/**
 * Writes \a bytes on the standard descriptor \a descriptor (1 or 2): with one write where the
 * system takes it whole, at a Windows console as UTF-16. Returns false when it failed.
 */
bool WriteStandardStream(int descriptor, std::string_view bytes) noexcept;

/**
 * Reads standard input to its end into \a bytes, as ReadWhole() does; a Windows console is read
 * as TConsoleInput gives it.
 */
std::error_code ReadStandardInput(std::string &bytes) noexcept;

/// The stream buffer to read standard input through with std::cin, at a Windows console; null
/// where std::cin's own serves.
std::streambuf *ConsoleInputBuffer();

} // namespace quendrel
