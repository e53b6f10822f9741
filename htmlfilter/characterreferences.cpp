/*
 * Turns HTML source bytes into code points the way an HTML parser reads them. A Decoder walks the
 * source once, and the byte at the read position picks the handler: reference, line break, NUL or
 * plain UTF-8. The handlers share that position and the output string, so each must move past what
 * it has decoded before it returns. Numbers are summed first and then mapped by
 * NumericReferenceValue().
 */
#include "characterreferences.h"

#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace quendrel {

namespace {

struct NamedReference {
    // Stored without the "&", but with the ";" where the name includes one; named() tests for it.
    std::string_view name;
    char32_t first;
    char32_t second; // 0 for a name that stands for one code point
};

// Rows must be sorted by name in byte order, since longestNameAtStart() finds them with
// std::lower_bound.
constexpr NamedReference NamedReferences[] = {
#include "named_references.inc"
};

constexpr char32_t ReplacementCharacter = 0xFFFD;
// One past the last code point: numeric() caps its sum here, and NumericReferenceValue() then
// rejects it.
constexpr char32_t TooLarge = 0x110000;

// What the numbers 0x80 to 0x9F stand for, as windows-1252 reads those bytes; 0 where the
// number stands for itself.
// clang-format off: eight numbers a row
constexpr char32_t C1Replacements[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 0x98
};
// clang-format on

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAlphanumeric(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The longest name in the table that \a text begins with, or nullptr.
const NamedReference *longestNameAtStart(std::string_view text)
{
    const NamedReference *longest = nullptr;
    const auto *first = std::begin(NamedReferences);
    for (std::size_t length = 1; length <= text.size(); ++length) {
        const std::string_view prefix = text.substr(0, length);
        // A longer prefix never sorts before a shorter one, so each search resumes from the last
        // hit. With only the rows "not" and "notin;", the text "notit" matches "not" at length 3,
        // reaches "notin;" for "noti", and stops at "notit" with "not" as the result.
        first = std::lower_bound(
            first, std::end(NamedReferences), prefix,
            [](const NamedReference &row, std::string_view key) { return row.name < key; });
        if (first == std::end(NamedReferences) || !first->name.starts_with(prefix))
            break;
        if (first->name.size() == length)
            longest = first;
    }
    return longest;
}

class Decoder
{
public:
    Decoder(std::string_view source, ReferenceContext context)
        : m_source(source)
        , m_context(context)
    {}

    std::u32string run()
    {
        while (m_at < m_source.size()) {
            const char c = m_source[m_at];
            if (c == '&')
                reference();
            else if (c == '\r')
                lineBreak();
            else if (c == '\0')
                nul();
            else
                m_out += ReadUtf8(m_source, m_at);
        }
        // Empties m_out, so a Decoder is good for one run.
        return std::move(m_out);
    }

private:
    void lineBreak()
    {
        // CR LF gives one LF; a CR written as "&#13;" goes through numeric() instead and stays
        // U+000D.
        ++m_at;
        if (m_at < m_source.size() && m_source[m_at] == '\n')
            ++m_at;
        m_out += U'\n';
    }

    void nul()
    {
        ++m_at;
        m_out += m_context == ReferenceContext::AttributeValue ? ReplacementCharacter : U'\0';
    }

    void reference()
    {
        const std::string_view rest = m_source.substr(m_at + 1);
        if (!rest.empty() && rest.front() == '#')
            numeric(rest.substr(1));
        else if (!rest.empty() && isAlphanumeric(rest.front()))
            named(rest);
        else
            literalAmpersand();
    }

    void literalAmpersand()
    {
        // Only the "&" is consumed, so run() reads what follows as ordinary text.
        m_out += U'&';
        ++m_at;
    }

    void numeric(std::string_view digits)
    {
        const bool hex = !digits.empty() && (digits.front() == 'x' || digits.front() == 'X');
        const std::size_t prefix = hex ? 3 : 2; // "&#x" or "&#"
        std::size_t count = 0;
        char32_t number = 0;
        for (std::size_t k = prefix - 2; k < digits.size(); ++k, ++count) {
            const int digit =
                hex ? hexValue(digits[k]) : (isDigit(digits[k]) ? digits[k] - '0' : -1);
            if (digit < 0)
                break;
            // Capping after each digit keeps the sum from wrapping however many digits follow: the
            // largest step, 0x110000 * 16 + 15, fits in 32 bits.
            number = std::min<char32_t>(number * (hex ? 16 : 10) + static_cast<char32_t>(digit),
                                        TooLarge);
        }
        if (count == 0) {
            // Not a reference: "&#" or "&#x" stand as they are written.
            for (std::size_t k = 0; k < prefix; ++k)
                m_out += static_cast<char32_t>(m_source[m_at + k]);
            m_at += prefix;
            return;
        }
        m_at += prefix + count;
        if (m_at < m_source.size() && m_source[m_at] == ';')
            ++m_at;
        m_out += NumericReferenceValue(number);
    }

    void named(std::string_view rest)
    {
        const NamedReference *match = longestNameAtStart(rest);
        if (match == nullptr) {
            literalAmpersand();
            return;
        }
        const std::size_t end = 1 + match->name.size();
        // Given a row "copy", the attribute value "?a&copy=1" keeps its "&copy", while in text the
        // same bytes are decoded. The longest match alone decides; no shorter name is tried after
        // it.
        if (m_context == ReferenceContext::AttributeValue && match->name.back() != ';' &&
            m_at + end < m_source.size() &&
            (m_source[m_at + end] == '=' || isAlphanumeric(m_source[m_at + end]))) {
            literalAmpersand();
            return;
        }
        m_at += end;
        m_out += match->first;
        if (match->second != 0)
            m_out += match->second;
    }

    std::string_view m_source;
    ReferenceContext m_context;
    std::size_t m_at = 0;
    std::u32string m_out;
};

} // namespace

char32_t NumericReferenceValue(char32_t number)
{
    constexpr char32_t FirstC1 = 0x80;
    // Unlike a raw NUL in text, "&#0;" becomes U+FFFD in either context.
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        return ReplacementCharacter;
    // 0x85 gives index 5 and so U+2026, while 0x81 finds a 0 and stays 0x81.
    if (number >= FirstC1 && number < FirstC1 + std::size(C1Replacements)) {
        const char32_t replacement = C1Replacements[number - FirstC1];
        return replacement != 0 ? replacement : number;
    }
    return number;
}

std::u32string DecodeCharacterReferences(std::string_view source, ReferenceContext context)
{
    return Decoder(source, context).run();
}

} // namespace quendrel
