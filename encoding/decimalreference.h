#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrel {

/// The last code point, U+10FFFF.
inline constexpr char32_t LastCodePoint = 0x10FFFF;

/// Length of the decimal character reference of \a code: "&#", its digits, ";".
constexpr std::size_t DecimalReferenceLength(char32_t code)
{
    std::size_t length = 3;
    do {
        ++length;
        code /= 10;
    } while (code != 0);
    return length;
}

/// Length of the longest decimal character reference, "&#1114111;" for LastCodePoint.
inline constexpr std::size_t LongestDecimalReference = DecimalReferenceLength(LastCodePoint);

/**
 * Writes \a code as a decimal numeric character reference, "&#", the number without sign or
 * leading zeros, ";", at \a out and returns the end of what it wrote,
 * DecimalReferenceLength(code) characters on.
 */
constexpr char *WriteDecimalReference(char *out, char32_t code)
{
    char digits[DecimalReferenceLength(~char32_t{})]{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code != 0);
    *out++ = '&';
    *out++ = '#';
    while (count != 0)
        *out++ = digits[--count];
    *out++ = ';';
    return out;
}

/// Every code point of \a text written as a decimal numeric character reference.
std::string EncodeCodePoints(std::u32string_view text);

} // namespace quendrel
