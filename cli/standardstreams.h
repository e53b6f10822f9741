#pragma once

#include <string_view>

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

} // namespace quendrel
