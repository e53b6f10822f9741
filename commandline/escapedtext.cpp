/*
 * Makes text fit to show by copying plain characters and writing the bytes of others as octal
 * escapes. EscapedText takes one sequence at a time from the front: utf8SequenceLength measures
 * it, isPlainAscii or isHiddenControl decides on it, and appendOctalEscape writes each byte that
 * may not stand as it is.
 */
#include "escapedtext.h"

#include <algorithm>
#include <cstddef>

namespace quendrel {

namespace {

#ifdef _WIN32
constexpr bool BackslashIsPlain = true;
#else
constexpr bool BackslashIsPlain = false;
#endif

// The length of the well-formed UTF-8 sequence at the start of text, 0 where there is none.
std::size_t utf8SequenceLength(std::string_view text)
{
    // Reads the first byte unchecked, so text must not be empty.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0xC2   ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, UTF-16 surrogates and code points beyond U+10FFFF.
    const unsigned char second = byte(1);
    // The lead byte narrows the second: E0 9F BF would be an overlong form, and ED A0 80 the
    // surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// C1 controls and the controls that reorder what follows them on the line.
bool isHiddenControl(std::string_view sequence)
{
    constexpr std::string_view Hidden[] = {
        "\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C",
        "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
    };
    if (sequence.size() == 2)
        return static_cast<unsigned char>(sequence[0]) == 0xC2 &&
               static_cast<unsigned char>(sequence[1]) < 0xA0;
    return std::find(std::begin(Hidden), std::end(Hidden), sequence) != std::end(Hidden);
}

bool isPlainAscii(unsigned char byte)
{
    return byte >= 0x20 && byte != 0x7F && (byte != '\\' || BackslashIsPlain) && byte != '\'';
}

void appendOctalEscape(std::string &shown, unsigned char byte)
{
    shown += '\\';
    // Three digits at all times, so that a digit following in the text cannot join the escape:
    // 0x1B gives 0, 3, 3, thus "\033".
    for (const int shift : {6, 3, 0})
        shown += static_cast<char>('0' + ((byte >> shift) & 7));
}

} // namespace

std::string EscapedText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = lead < 0x80 ? 1 : utf8SequenceLength(text);
        // A malformed byte has length 0 but is taken alone, so the loop still advances. In E2 82
        // 41 the first two bytes become "\342\202" and the "A" is kept.
        const std::string_view sequence = text.substr(0, std::max<std::size_t>(length, 1));
        const bool plain =
            length == 1 ? isPlainAscii(lead) : length > 1 && !isHiddenControl(sequence);
        if (plain) {
            shown += sequence;
        } else {
            for (const char byte : sequence)
                appendOctalEscape(shown, static_cast<unsigned char>(byte));
        }
        text.remove_prefix(sequence.size());
    }
    return shown;
}

} // namespace quendrel
