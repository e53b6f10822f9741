#pragma once

#include <string>
#include <string_view>

namespace quendrel {

/**
 * \a text as a message shows it safely on a terminal: every byte of a C0 or C1 control, DEL, a
 * bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), and
 * every byte outside well-formed UTF-8 becomes a C octal escape ("\033"), as do the quote and
 * the backslash (except on Windows, where it separates a path), so that no escape is ambiguous.
 * Everything else, any language's letters included, is kept.
 */
std::string EscapedText(std::string_view text);

} // namespace quendrel
