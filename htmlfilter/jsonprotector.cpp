/*
 * Checks that a byte range is complete JSON, then hands its strings holding "@" to an
 * AddressRewriter. JsonReader walks the text once, without building values, and records such
 * strings as offset pairs into the source. Only after the whole text has passed does
 * ProtectJsonText decode each pair, since decodeString relies on escapes the reader has already
 * checked. AppendJsonEscape goes along with each decoded string as the way to write a character.
 */
#include "jsonprotector.h"

#include "utf8.h"

#include <vector>

namespace quendrel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr char32_t hexValue(char c)
{
    // Needs a character that isHexDigit accepts. Setting bit 0x20 makes capitals small, so "A" and
    // "a" both give 10.
    return static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

constexpr bool isSurrogate(char32_t code, char32_t first)
{
    // Each half of the surrogate range has 0x400 codes: first 0xD800 covers up to 0xDBFF, 0xDC00
    // up to 0xDFFF.
    return code >= first && code <= first + 0x3FF;
}

// Reads a JSON text and keeps the strings that hold an "@" as themselves.
class JsonReader
{
public:
    // Cuts the source only at its end, so m_at and the recorded offsets count from the start of
    // the whole source. begin must not lie past end, or substr throws.
    JsonReader(std::string_view source, std::size_t begin, std::size_t end)
        : m_source(source.substr(0, end))
        , m_at(begin)
    {
        if (m_source.substr(m_at).starts_with(ByteOrderMark))
            m_at += ByteOrderMark.size();
    }

    bool read()
    {
        // Containers are kept on a stack of their own, so that no depth exhausts the program's.
        std::vector<char> open;
        skipSpace();
        if (!value(open))
            return false;
        // The stack holds the closing character each open container waits for. A scalar at the top
        // level leaves it empty, and the loop is skipped.
        while (!open.empty()) {
            skipSpace();
            const char close = open.back();
            if (peek() == close) {
                ++m_at;
                open.pop_back();
                m_first = false;
                continue;
            }
            if (!m_first && !expect(','))
                return false;
            // Cleared before value(), which sets it again when it opens a container. After a comma
            // the loop does not look for the closer, so "[1,]" fails in value().
            m_first = false;
            skipSpace();
            // An object's key goes through string() as well, so keys with "@" are recorded like
            // values.
            if (close == '}' && !(string() && expect(':')))
                return false;
            if (!value(open))
                return false;
        }
        skipSpace();
        return m_at == m_source.size();
    }

    const std::vector<std::pair<std::size_t, std::size_t>> &strings() const { return m_strings; }

private:
    char peek() const { return m_at < m_source.size() ? m_source[m_at] : '\0'; }

    void skipSpace()
    {
        while (m_at < m_source.size() &&
               std::string_view(" \t\n\r").find(peek()) != std::string_view::npos)
            ++m_at;
    }

    bool expect(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_at;
        skipSpace();
        return true;
    }

    bool value(std::vector<char> &open)
    {
        switch (peek()) {
        case '{':
        case '[':
            open.push_back(peek() == '{' ? '}' : ']');
            ++m_at;
            m_first = true;
            return true;
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool word(std::string_view text)
    {
        if (!m_source.substr(m_at).starts_with(text))
            return false;
        m_at += text.size();
        return true;
    }

    bool digits()
    {
        const std::size_t first = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at != first;
    }

    bool number()
    {
        if (peek() == '-')
            ++m_at;
        // A leading zero stands alone: for "01" the "1" stays unread, and read() fails on it
        // because it is neither a comma, a closer nor the end.
        if (peek() == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (peek() == '.' && (++m_at, !digits()))
            return false;
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    bool string()
    {
        if (peek() != '"')
            return false;
        const std::size_t begin = m_at++;
        bool at = false;
        while (m_at < m_source.size() && m_source[m_at] != '"') {
            // Unsigned, so that bytes of multi-byte UTF-8 characters do not turn negative and fail
            // as control characters.
            const auto c = static_cast<unsigned char>(m_source[m_at]);
            if (c < 0x20)
                return false;
            at |= c == '@';
            if (c == '\\' && !escape())
                return false;
            ++m_at;
        }
        if (m_at == m_source.size())
            return false;
        ++m_at;
        // The recorded range leaves out both quotes.
        if (at)
            m_strings.emplace_back(begin + 1, m_at - 1);
        return true;
    }

    // At the backslash; leaves m_at on the escape's last character.
    bool escape()
    {
        ++m_at;
        if (std::string_view("\"\\/bfnrt").find(peek()) != std::string_view::npos)
            return peek() != '\0';
        // Five characters must remain, the "u" and its four digits, before they are read by index.
        if (peek() != 'u' || m_source.size() - m_at < 5)
            return false;
        for (std::size_t k = 1; k <= 4; ++k) {
            if (!isHexDigit(m_source[m_at + k]))
                return false;
        }
        m_at += 4;
        return true;
    }

    std::string_view m_source;
    std::size_t m_at;
    bool m_first = false; ///< no member of the innermost container read yet
    std::vector<std::pair<std::size_t, std::size_t>> m_strings;
};

char32_t readHex4(std::string_view source, std::size_t at)
{
    char32_t code = 0;
    for (std::size_t k = 0; k < 4; ++k)
        code = code << 4 | hexValue(source[at + k]);
    return code;
}

// The string begin..end, between its quotes, as a reader gets it.
DecodedText decodeString(std::string_view source, std::size_t begin, std::size_t end)
{
    DecodedText text;
    std::size_t at = begin;
    while (at < end) {
        const std::size_t start = at;
        if (source[at] != '\\') {
            const char32_t code = ReadUtf8(source, at);
            text.append(code, start, at);
            continue;
        }
        const char kind = source[at + 1];
        if (kind != 'u') {
            // The two strings run in parallel: "n" is at index 5 in Escaped, and index 5 of Meant
            // is the line feed.
            constexpr std::string_view Escaped = "\"\\/bfnrt";
            constexpr std::u32string_view Meant = U"\"\\/\b\f\n\r\t";
            text.append(Meant[Escaped.find(kind)], start, at += 2);
            continue;
        }
        char32_t code = readHex4(source, at + 2);
        at += 6;
        // A high surrogate joins only with a low one escaped right after it; otherwise it is
        // passed on alone as its own code.
        if (isSurrogate(code, 0xD800) && end - at >= 6 && source[at] == '\\' &&
            source[at + 1] == 'u' && isSurrogate(readHex4(source, at + 2), 0xDC00)) {
            code = 0x10000 + ((code - 0xD800) << 10) + (readHex4(source, at + 2) - 0xDC00);
            at += 6;
        }
        text.append(code, start, at);
    }
    return text;
}

void appendHex4(std::string &out, char32_t code)
{
    constexpr char Digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Digits[(code >> shift) & 0xF];
}

} // namespace

void AppendJsonEscape(std::string &out, char32_t code)
{
    if (code < 0x10000) {
        appendHex4(out, code);
        return;
    }
    // Undoes the joining in decodeString: 0x1F600 less 0x10000 is 0xF600, whose upper bits give
    // 0xD83D and lower ten bits 0xDE00.
    appendHex4(out, 0xD800 + ((code - 0x10000) >> 10));
    appendHex4(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
}

bool ProtectJsonText(AddressRewriter &rewriter, std::string_view source, std::size_t begin,
                     std::size_t end)
{
    JsonReader reader(source, begin, end);
    // Validation finishes before the first protect() call, so a text that fails near its end
    // leaves the rewriter untouched.
    if (!reader.read())
        return false;
    for (const auto &[first, last] : reader.strings())
        rewriter.protect(decodeString(source, first, last), AppendJsonEscape);
    return true;
}

} // namespace quendrel
