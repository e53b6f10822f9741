#pragma once

#include <string>
#include <string_view>

namespace quendrel {

/// Where a character reference stands; in an attribute value a legacy name without ";" that is
/// followed by "=" or a letter or digit is left as it is written.
enum class ReferenceContext { Text, AttributeValue };

/**
 * Decodes \a source, well-formed UTF-8 from the data state or an attribute value, into the
 * code points an HTML parser gives it: character references resolved, CR LF and CR read as LF,
 * and in attribute values U+0000 read as U+FFFD.
 */
std::u32string DecodeCharacterReferences(std::string_view source, ReferenceContext context);

/// The code point that the numeric character reference with \a number stands for.
char32_t NumericReferenceValue(char32_t number);

} // namespace quendrel
