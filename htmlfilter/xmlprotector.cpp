/*
 * Works in two passes over an XML document. XmlReader first walks the whole source, checks its
 * structure and notes the ranges that hold an "@"; then ProtectXmlDocument hands those ranges to
 * the rewriter in document order, each in the way its kind allows. The rewriter is not touched
 * before the walk has succeeded, so a refused document leaves it as it was. IsFeedOrSitemap uses
 * the same reader but stops at the root element's name.
 */
#include "xmlprotector.h"

#include "utf8.h"

#include <vector>

namespace quendrel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view CdataOpen = "<![CDATA[";
constexpr std::string_view CdataClose = "]]>";

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes an XML name may not hold; the rest of its rules do not matter here.
constexpr bool isNameCharacter(char c)
{
    // NUL is tested apart, because a string_view made from a literal in this way ends at the first
    // NUL.
    return !isSpace(c) && std::string_view("<>/=\"'&!?;@").find(c) == std::string_view::npos &&
           c != '\0';
}

// A part of the document that holds an "@", and how a parser reads it.
struct Part {
    enum Kind { Text, Cdata, Comment, ProcessingInstruction, Doctype } kind;
    // Byte offsets into the source, the end exclusive. The delimiters lie outside the range,
    // except for a doctype, whose range runs from "<!DOCTYPE" to past its ">".
    std::size_t begin;
    std::size_t end;
};

// A cursor over the source. Each reading method starts at m_at and leaves it behind what it read;
// once one returns false, the position means nothing and the whole read is given up. An object
// serves one call of read or readRootName, and its views point into the source, which must outlive
// it.
class XmlReader
{
public:
    explicit XmlReader(std::string_view source)
        : m_source(source)
    {
        // The mark is not space, so misc would stop at it and no "<" would be found.
        if (m_source.starts_with(ByteOrderMark))
            m_at = ByteOrderMark.size();
    }

    bool read()
    {
        if (!misc(true))
            return false;
        // element also accepts plain text, so without the test for "<" a document of mere text
        // would pass.
        if (!startsWith("<") || !element())
            return false;
        // Whatever misc cannot read after the root, such as a second element or stray text, leaves
        // m_at short of the end and fails the document.
        return misc(false) && m_at == m_source.size();
    }

    std::string_view rootName() const { return m_rootName; }
    const std::vector<Part> &parts() const { return m_parts; }

    // Reads up to the root element's name only.
    bool readRootName()
    {
        // The rest of the document is not looked at, so a broken one still gets an answer here.
        if (!misc(true) || !startsWith("<"))
            return false;
        ++m_at;
        m_rootName = name();
        // An HTML page that begins with "<!doctype html>" in lower case ends here with an empty
        // name, since "!" is no name character.
        return !m_rootName.empty();
    }

private:
    // substr throws for a position past the end; m_at stays within the source because it moves
    // only over bytes already matched.
    bool startsWith(std::string_view text) const { return m_source.substr(m_at).starts_with(text); }

    void skipSpace()
    {
        while (m_at < m_source.size() && isSpace(m_source[m_at]))
            ++m_at;
    }

    void keep(Part::Kind kind, std::size_t begin, std::size_t end)
    {
        // The bytes are searched as written: an "@" given as "&#64;" does not make a range worth
        // keeping.
        if (m_source.substr(begin, end - begin).find('@') != std::string_view::npos)
            m_parts.push_back({kind, begin, end});
    }

    // Reads up to \a close and keeps what stands before it as a part of \a kind.
    bool upTo(std::string_view close, Part::Kind kind)
    {
        // A construct that is never closed makes the document ill-formed.
        const std::size_t end = m_source.find(close, m_at);
        if (end == std::string_view::npos)
            return false;
        keep(kind, m_at, end);
        m_at = end + close.size();
        return true;
    }

    // The result is empty when no name stands here; the callers take that as an error.
    std::string_view name()
    {
        const std::size_t begin = m_at;
        while (m_at < m_source.size() && isNameCharacter(m_source[m_at]))
            ++m_at;
        return m_source.substr(begin, m_at - begin);
    }

    // Comments, processing instructions and space around the root; the prolog may hold the
    // XML declaration, which reads like a processing instruction, and the doctype.
    bool misc(bool prolog)
    {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                // Stepping over the opening first keeps its dashes from counting as part of the
                // close: "<!-->" opens a comment but does not end it.
                m_at += 4;
                if (!upTo("-->", Part::Comment))
                    return false;
            } else if (startsWith("<?")) {
                m_at += 2;
                if (!upTo("?>", Part::ProcessingInstruction))
                    return false;
            } else if (prolog && startsWith("<!DOCTYPE")) {
                if (!doctype())
                    return false;
            } else {
                return true;
            }
        }
    }

    // An internal subset may declare entities, whose text this reader does not know.
    bool doctype()
    {
        const std::size_t begin = m_at;
        // The quote that is open, or 0. Inside quotes, ">" and "[" belong to an identifier and do
        // not end or refuse the doctype.
        char quote = 0;
        for (; m_at < m_source.size(); ++m_at) {
            const char c = m_source[m_at];
            if (quote != 0) {
                quote = c == quote ? '\0' : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                return false;
            } else if (c == '>') {
                keep(Part::Doctype, begin, ++m_at);
                return true;
            }
        }
        return false;
    }

    bool element()
    {
        // The names of the elements not yet closed, innermost last. It is kept here rather than by
        // recursion, so deep nesting does not use up the call stack.
        std::vector<std::string_view> open;
        // The test stands at the end because nothing is open before the first round. A root such
        // as "<a/>" pushes nothing and ends the loop after that round.
        do {
            // The longer openings are tested before the plain "<" that they all begin with.
            if (startsWith("</")) {
                m_at += 2;
                const std::string_view closed = name();
                skipSpace();
                // End tags must match the innermost open name byte for byte, so case and prefix
                // count.
                if (open.empty() || closed != open.back() || !startsWith(">"))
                    return false;
                ++m_at;
                open.pop_back();
            } else if (startsWith("<!--")) {
                m_at += 4;
                if (!upTo("-->", Part::Comment))
                    return false;
            } else if (startsWith(CdataOpen)) {
                m_at += CdataOpen.size();
                if (!upTo(CdataClose, Part::Cdata))
                    return false;
            } else if (startsWith("<?")) {
                m_at += 2;
                if (!upTo("?>", Part::ProcessingInstruction))
                    return false;
            } else if (startsWith("<")) {
                ++m_at;
                const std::string_view opened = name();
                if (opened.empty() || !attributes())
                    return false;
                if (m_rootName.empty())
                    m_rootName = opened;
                // An empty element is not pushed, as no end tag follows it. In the second
                // condition "++m_at" steps over the ">" and is never zero, so it does not affect
                // the outcome.
                if (startsWith("/>"))
                    m_at += 2;
                else if (startsWith(">") && ++m_at)
                    open.push_back(opened);
                else
                    return false;
            } else if (!text()) {
                return false;
            }
        } while (!open.empty() && m_at < m_source.size());
        // False when the source ended with elements still open.
        return open.empty();
    }

    bool attributes()
    {
        for (;;) {
            const std::size_t before = m_at;
            skipSpace();
            if (startsWith(">") || startsWith("/>"))
                return true;
            // If skipSpace did not move, the attribute has no space before it: a="1"b="2" fails at
            // b.
            if (m_at == before || name().empty())
                return false;
            skipSpace();
            if (!startsWith("="))
                return false;
            ++m_at;
            skipSpace();
            // At the end of the source the NUL stands in for the missing quote and fails the test
            // below.
            const char quote = m_at < m_source.size() ? m_source[m_at] : '\0';
            if (quote != '"' && quote != '\'')
                return false;
            const std::size_t begin = ++m_at;
            const std::size_t end = m_source.find(quote, begin);
            if (end == std::string_view::npos || !references(begin, end))
                return false;
            keep(Part::Text, begin, end);
            m_at = end + 1;
        }
    }

    bool text()
    {
        const std::size_t begin = m_at;
        // Without another "<" the text runs to the end of the source.
        const std::size_t end = std::min(m_source.find('<', m_at), m_source.size());
        if (!references(begin, end))
            return false;
        keep(Part::Text, begin, end);
        m_at = end;
        return true;
    }

    // Every "&" in begin..end starts a reference that ends with ";", and no "<" stands there.
    bool references(std::size_t begin, std::size_t end) const
    {
        const std::string_view content = m_source.substr(begin, end - begin);
        if (content.find('<') != std::string_view::npos)
            return false;
        for (std::size_t amp = content.find('&'); amp != std::string_view::npos;
             amp = content.find('&', amp + 1)) {
            // The semicolon has to lie inside the content, because decodeText jumps past it
            // without looking at the end of the range. "&;" is refused as it names nothing.
            const std::size_t semicolon = content.find(';', amp);
            if (semicolon == std::string_view::npos || semicolon == amp + 1)
                return false;
        }
        return true;
    }

    std::string_view m_source;
    std::size_t m_at = 0;
    std::string_view m_rootName;
    std::vector<Part> m_parts;
};

// Takes what stands between "&" and ";": "#64" and "#x40" both give U+0040. Only a lower-case x
// marks hexadecimal, as XML has it.
char32_t referenceValue(std::string_view name)
{
    if (name.starts_with('#')) {
        const bool hex = name.size() > 1 && name[1] == 'x';
        char32_t value = 0;
        for (const char c : name.substr(hex ? 2 : 1)) {
            const bool digit = c >= '0' && c <= '9';
            // Setting bit 0x20 folds the case of a letter, so "F" and "f" both give 15.
            const char32_t d = digit ? static_cast<char32_t>(c - '0')
                                     : static_cast<char32_t>((c | 0x20) - 'a' + 10);
            // Held at 0x110000, one past the last code point, so that a long run of digits cannot
            // wrap round to a valid character.
            value = std::min<char32_t>(value * (hex ? 16 : 10) + d, 0x110000);
        }
        return value;
    }
    constexpr std::string_view Names[] = {"amp", "lt", "gt", "quot", "apos"};
    constexpr char32_t Values[] = {U'&', U'<', U'>', U'"', U'\''};
    for (std::size_t k = 0; k < std::size(Names); ++k) {
        if (name == Names[k])
            return Values[k];
    }
    // An entity of an external declaration: its text is unknown, and no address runs through it.
    return 0xFFFC;
}

// Each character is stored with the range it was written in, so that it can be replaced in the
// source. In "a&#64;b" the "@" covers offsets 1 to 6 and the "b" 6 to 7. The range must have
// passed references, and the source must be well-formed UTF-8.
DecodedText decodeText(std::string_view source, std::size_t begin, std::size_t end)
{
    DecodedText text;
    std::size_t at = begin;
    while (at < end) {
        const std::size_t start = at;
        if (source[at] == '&') {
            const std::size_t semicolon = source.find(';', at);
            text.append(referenceValue(source.substr(at + 1, semicolon - at - 1)), start,
                        semicolon + 1);
            at = semicolon + 1;
        } else {
            const char32_t code = ReadUtf8(source, at);
            text.append(code, start, at);
        }
    }
    return text;
}

bool isFeedOrSitemapName(std::string_view name)
{
    // Without a colon, find gives npos, and npos + 1 is 0, so the whole name is kept; "x:urlset"
    // becomes "urlset".
    name = name.substr(name.find(':') + 1);
    return name == "rss" || name == "feed" || name == "urlset" || name == "sitemapindex";
}

} // namespace

bool IsFeedOrSitemap(std::string_view bytes)
{
    XmlReader reader(bytes);
    return reader.readRootName() && isFeedOrSitemapName(reader.rootName());
}

bool ProtectXmlDocument(AddressRewriter &rewriter, std::string_view source)
{
    XmlReader reader(source);
    if (!reader.read())
        return false;
    for (const Part &part : reader.parts()) {
        switch (part.kind) {
        case Part::Text:
            rewriter.protect(decodeText(source, part.begin, part.end), AppendCharacterReference);
            break;
        // No references are read inside a CDATA section, where "&" stands for itself, so
        // decodeText would misread it.
        case Part::Cdata:
            rewriter.protect(DecodeWritten(source, part.begin, part.end, true),
                             AppendCharacterReference, CdataClose, CdataOpen);
            break;
        // References are not expanded in comments or processing instructions either, so writing
        // one there would change what a parser hands on.
        case Part::Comment:
            rewriter.leaveWritten(part.begin, part.end, true, "in a comment");
            break;
        case Part::ProcessingInstruction:
            rewriter.leaveWritten(part.begin, part.end, true, "in a processing instruction");
            break;
        case Part::Doctype:
            rewriter.leaveWritten(part.begin, part.end, true, "in the document type declaration");
            break;
        }
    }
    return true;
}

} // namespace quendrel
