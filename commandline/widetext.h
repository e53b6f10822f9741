#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>
#include <system_error>

namespace quendrel {

/// \a text, UTF-8, as Windows' UTF-16; invalid bytes become U+FFFD.
std::wstring Widened(std::string_view text);
/// \a text, UTF-16, as UTF-8.
std::string Narrowed(std::wstring_view text);
/// GetLastError() as an error code whose message is the system's own, on one line.
std::error_code LastWindowsError();

} // namespace quendrel

#endif
