#pragma once

#include "addressrewriter.h"

#include <cstddef>
#include <string_view>

namespace quendrel {

/// Appends \a code as JSON's escape: "\u" and four hexadecimal digits, two for a code past
/// U+FFFF.
void AppendJsonEscape(std::string &out, char32_t code);

/**
 * Protects the addresses in the strings of the JSON text begin..end of \a source, keys too,
 * with JSON's escapes, so that every reader gets the same value. False, and nothing written,
 * when that text is not JSON (RFC 8259, a byte order mark before it allowed).
 */
bool ProtectJsonText(AddressRewriter &rewriter, std::string_view source, std::size_t begin,
                     std::size_t end);

} // namespace quendrel
