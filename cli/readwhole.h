#pragma once

#include <string>
#include <system_error>

namespace quendrel {

/**
 * Reads the open file \a descriptor to its end into \a bytes with one loop of reads: a regular
 * file into a buffer of its size (and one byte, to see the end), anything else, such as standard
 * input, in large blocks. Lack of memory is std::errc::not_enough_memory, with \a bytes
 * emptied; nothing is thrown.
 */
std::error_code ReadWhole(int descriptor, std::string &bytes) noexcept;

} // namespace quendrel
