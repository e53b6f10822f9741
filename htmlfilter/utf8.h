#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrel {

/// True when \a bytes are well-formed UTF-8: shortest forms only, no surrogates, up to U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

/// Reads the code point that starts at \a at of well-formed UTF-8 and moves \a at past it.
char32_t ReadUtf8(std::string_view bytes, std::size_t &at);

/// Appends \a code, a scalar value, to \a out in UTF-8.
void AppendUtf8(std::string &out, char32_t code);

} // namespace quendrel
