#include "addressfinder.h"

#include <algorithm>

namespace quendrel {

namespace {

constexpr bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

constexpr bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// A letter of another script, as far as an address needs to know: every code point from U+0080
// up but the spaces, punctuation and symbols that end a word around an address.
constexpr bool isOtherLetter(char32_t c)
{
    if (c < 0x80)
        return false;
    if (c <= 0xBF)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    return c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF) &&
           !(c >= 0x2E00 && c <= 0x2E7F) && !(c >= 0x3000 && c <= 0x303F) &&
           !(c >= 0xFE10 && c <= 0xFE1F) && !(c >= 0xFE30 && c <= 0xFE6F) && c != 0xFEFF &&
           !(c >= 0xFF00 && c <= 0xFF0F) && !(c >= 0xFF1A && c <= 0xFF20) &&
           !(c >= 0xFF3B && c <= 0xFF40) && !(c >= 0xFF5B && c <= 0xFF65) &&
           !(c >= 0xFFF0 && c <= 0xFFFF);
}

constexpr bool isLetter(char32_t c)
{
    return isAsciiLetter(c) || isOtherLetter(c);
}

constexpr bool isLocalCharacter(char32_t c)
{
    return isLetter(c) || isAsciiDigit(c) || c == U'.' ||
           std::u32string_view(U"!#$%&'*+/=?^_`{|}~-").find(c) != std::u32string_view::npos;
}

constexpr bool isLabelCharacter(char32_t c)
{
    return isLetter(c) || isAsciiDigit(c) || c == U'-';
}

bool isTopLevelLabel(std::u32string_view label)
{
    if (label.size() > 4 && (label[0] | 0x20) == U'x' && (label[1] | 0x20) == U'n' &&
        label[2] == U'-' && label[3] == U'-')
        return true;
    return label.size() >= 2 && std::all_of(label.begin(), label.end(), isLetter);
}

// The local part before the "@" at \a at, which starts at \a from at the earliest.
std::size_t localPartBegin(std::u32string_view text, std::size_t from, std::size_t at)
{
    std::size_t begin = at;
    while (begin > from && isLocalCharacter(text[begin - 1]))
        --begin;
    while (begin < at && text[begin] == U'.')
        ++begin;
    return begin;
}

// Just past the domain that starts at \a begin, or \a begin when there is none.
std::size_t domainEnd(std::u32string_view text, std::size_t begin)
{
    std::size_t end = begin;
    std::size_t labels = 0;
    std::size_t label = begin;
    while (label < text.size() && isLabelCharacter(text[label])) {
        std::size_t labelEnd = label;
        while (labelEnd < text.size() && isLabelCharacter(text[labelEnd]))
            ++labelEnd;
        ++labels;
        if (labels >= 2 && isTopLevelLabel(text.substr(label, labelEnd - label)))
            end = labelEnd;
        if (labelEnd == text.size() || text[labelEnd] != U'.')
            break;
        label = labelEnd + 1;
    }
    return end;
}

} // namespace

std::vector<AddressSpan> FindAddresses(std::u32string_view text)
{
    std::vector<AddressSpan> spans;
    std::size_t from = 0;
    for (std::size_t at = text.find(U'@'); at != std::u32string_view::npos;
         at = text.find(U'@', at + 1)) {
        const std::size_t begin = localPartBegin(text, from, at);
        const std::size_t end = domainEnd(text, at + 1);
        if (begin == at || end == at + 1)
            continue;
        spans.push_back({begin, end});
        from = end;
        at = end - 1;
    }
    return spans;
}

} // namespace quendrel
