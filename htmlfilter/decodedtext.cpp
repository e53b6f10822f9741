/*
 * Reads source bytes into code points and keeps three parallel lists in step, so that each code
 * point can be traced back to its bytes.
 */
#include "decodedtext.h"

#include "utf8.h"

namespace quendrel {

void DecodedText::append(char32_t code, std::size_t begin, std::size_t end)
{
    m_codes += code;
    m_begins.push_back(begin);
    m_ends.push_back(end);
}

void DecodedText::clear()
{
    m_codes.clear();
    m_begins.clear();
    m_ends.clear();
}

DecodedText DecodeWritten(std::string_view source, std::size_t begin, std::size_t end, bool utf8)
{
    DecodedText text;
    std::size_t at = begin;
    while (at < end) {
        const std::size_t start = at;
        // Without the cast, a byte such as 0xE9 could be negative as a char and widen to a wrong
        // code point.
        const char32_t code =
            utf8 ? ReadUtf8(source, at) : static_cast<unsigned char>(source[at++]);
        text.append(code, start, at);
    }
    return text;
}

} // namespace quendrel
