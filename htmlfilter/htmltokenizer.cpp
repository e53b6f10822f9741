#include "htmltokenizer.h"

#include "openelements.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace quendrel {

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

constexpr bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char toAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsAny(std::string_view name, std::initializer_list<std::string_view> lowercaseNames)
{
    return std::any_of(
        lowercaseNames.begin(), lowercaseNames.end(),
        [name](std::string_view candidate) { return EqualIgnoringAsciiCase(name, candidate); });
}

bool startsWithIgnoringCase(std::string_view source, std::size_t at, std::string_view lowercase)
{
    return source.size() - at >= lowercase.size() &&
           EqualIgnoringAsciiCase(source.substr(at, lowercase.size()), lowercase);
}

// "</name" followed by whitespace, "/" or ">" at \a at: the end tag that closes raw content.
bool isEndTagAt(std::string_view source, std::size_t at, std::string_view name)
{
    const std::size_t after = at + 2 + name.size();
    return source.compare(at, 2, "</") == 0 && startsWithIgnoringCase(source, at + 2, name) &&
           after < source.size() &&
           (isWhitespace(source[after]) || source[after] == '/' || source[after] == '>');
}

std::size_t afterFirst(std::string_view source, std::size_t from, std::string_view text)
{
    const std::size_t found = source.find(text, from);
    return found == npos ? source.size() : found + text.size();
}

// After "<!--": a comment ends at "-->" or "--!>", or at once with ">" or "->".
std::size_t commentEnd(std::string_view source, std::size_t from)
{
    if (source.compare(from, 1, ">") == 0)
        return from + 1;
    if (source.compare(from, 2, "->") == 0)
        return from + 2;
    return std::min(afterFirst(source, from, "-->"), afterFirst(source, from, "--!>"));
}

// The letters of a tag name at \a at, and where they stop.
std::size_t skipLetters(std::string_view source, std::size_t at)
{
    while (at < source.size() && isAsciiAlpha(source[at]))
        ++at;
    return at;
}

bool isTagNameEnd(std::string_view source, std::size_t at)
{
    return at < source.size() &&
           (isWhitespace(source[at]) || source[at] == '/' || source[at] == '>');
}

// The runs of script data: plain, escaped by "<!--", and double-escaped by a "<script" inside.
enum class ScriptRun { Data, Escaped, DoubleEscaped };

// Where the script's end tag "</script" starts, following the script data states with their
// escapes: inside "<!--", a "<script" starts a double-escaped run, in which "</script" does
// not end the script but ends that run. In both escaped runs "-->" ends the escape; the dash
// states are counted as dashes.
std::size_t scriptDataEnd(std::string_view source, std::size_t at)
{
    constexpr std::string_view Script = "script";
    constexpr int EscapeOpenDashes = 2; // "<!--" leaves the two dashes that "-->" needs
    ScriptRun run = ScriptRun::Data;
    int dashes = 0;
    const auto lessThanInEscaped = [&] {
        if (isEndTagAt(source, at, Script))
            return true;
        const std::size_t nameEnd = skipLetters(source, at + 1);
        if (nameEnd > at + 1 && isTagNameEnd(source, nameEnd)) {
            if (EqualIgnoringAsciiCase(source.substr(at + 1, nameEnd - at - 1), Script))
                run = ScriptRun::DoubleEscaped;
            at = nameEnd + 1;
        } else {
            at = std::max(nameEnd, at + 1);
        }
        return false;
    };
    const auto lessThanInDoubleEscaped = [&] {
        if (source.compare(at, 2, "</") != 0) {
            ++at;
            return;
        }
        const std::size_t nameEnd = skipLetters(source, at + 2);
        if (!isTagNameEnd(source, nameEnd)) {
            at = nameEnd;
            return;
        }
        if (EqualIgnoringAsciiCase(source.substr(at + 2, nameEnd - at - 2), Script))
            run = ScriptRun::Escaped;
        at = nameEnd + 1;
    };

    while (at < source.size()) {
        const char c = source[at];
        if (run == ScriptRun::Data) {
            if (c == '<' && isEndTagAt(source, at, Script))
                return at;
            if (c == '<' && source.compare(at + 1, 3, "!--") == 0) {
                run = ScriptRun::Escaped;
                dashes = EscapeOpenDashes;
                at += 4;
                continue;
            }
            ++at;
            continue;
        }
        if (c == '<') {
            if (run == ScriptRun::Escaped ? lessThanInEscaped()
                                          : (lessThanInDoubleEscaped(), false))
                return at;
            dashes = 0;
            continue;
        }
        if (c == '-') {
            dashes = std::min(dashes + 1, EscapeOpenDashes);
        } else {
            if (c == '>' && dashes == EscapeOpenDashes)
                run = ScriptRun::Data;
            dashes = 0;
        }
        ++at;
    }
    return npos;
}

} // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toAsciiLower(x) == toAsciiLower(y);
           });
}

const TagAttribute *StartTag::attribute(std::string_view lowercaseName) const
{
    const auto found = std::find_if(
        attributes.begin(), attributes.end(), [lowercaseName](const TagAttribute &attribute) {
            return EqualIgnoringAsciiCase(attribute.name, lowercaseName);
        });
    return found == attributes.end() ? nullptr : &*found;
}

HtmlTokenizer::HtmlTokenizer(std::string_view source)
    : m_source(source)
    , m_open(std::make_unique<OpenElements>())
{}

HtmlTokenizer::~HtmlTokenizer() = default;

const StartTag *HtmlTokenizer::next()
{
    while (m_at < m_source.size()) {
        if (m_content != Content::Data) {
            skipRawContent();
            continue;
        }
        const std::size_t open = m_source.find('<', m_at);
        if (open == npos || open + 1 >= m_source.size())
            break;
        const char c = m_source[open + 1];
        if (isAsciiAlpha(c)) {
            if (!readTag(open, m_tag))
                break;
            applyStartTag();
            return &m_tag;
        }
        if (c == '/' && open + 2 < m_source.size() && isAsciiAlpha(m_source[open + 2])) {
            if (!readTag(open, m_endTag))
                break;
            m_open->endTag(m_endTag.name);
        } else if (c == '/' && m_source.compare(open + 2, 1, ">") == 0) {
            m_at = open + 3;
        } else if (c == '!') {
            m_at = markupDeclarationEnd(open);
        } else if (c == '/' || c == '?') {
            m_at = afterFirst(m_source, open + 2, ">");
        } else {
            m_at = open + 1;
        }
    }
    m_at = m_source.size();
    return nullptr;
}

std::size_t HtmlTokenizer::markupDeclarationEnd(std::size_t open) const
{
    const std::size_t body = open + 2;
    if (m_source.compare(body, 2, "--") == 0)
        return commentEnd(m_source, body + 2);
    if (m_source.compare(body, 7, "[CDATA[") == 0 && m_open->inForeignElement())
        return afterFirst(m_source, body + 7, "]]>");
    // A doctype and a bogus comment both end at the first ">", quoted or not.
    return afterFirst(m_source, body, ">");
}

void HtmlTokenizer::skipRawContent()
{
    std::size_t end = npos;
    if (m_content == Content::ScriptData) {
        end = scriptDataEnd(m_source, m_at);
    } else if (m_content != Content::Plaintext) {
        for (std::size_t at = m_source.find("</", m_at); at != npos;
             at = m_source.find("</", at + 1)) {
            if (isEndTagAt(m_source, at, m_rawEndTag)) {
                end = at;
                break;
            }
        }
    }
    m_content = Content::Data;
    if (end == npos || !readTag(end, m_endTag))
        m_at = m_source.size();
}

// Reads the tag whose "<" is at \a open up to its ">"; false when the source ends inside it,
// where a parser drops the tag.
bool HtmlTokenizer::readTag(std::size_t open, StartTag &tag)
{
    std::size_t at = open + (m_source[open + 1] == '/' ? 2 : 1);
    const std::size_t nameStart = at;
    while (at < m_source.size() && !isTagNameEnd(m_source, at))
        ++at;
    tag.name = m_source.substr(nameStart, at - nameStart);
    tag.begin = open;
    tag.selfClosing = false;
    tag.attributes.clear();
    if (!readAttributes(at, tag))
        return false;
    tag.end = at;
    m_at = at;
    return true;
}

bool HtmlTokenizer::readAttributes(std::size_t &at, StartTag &tag)
{
    const std::size_t size = m_source.size();
    const auto skipWhitespace = [&] {
        while (at < size && isWhitespace(m_source[at]))
            ++at;
        return at < size;
    };
    while (skipWhitespace()) {
        if (m_source[at] == '>') {
            ++at;
            return true;
        }
        if (m_source[at] == '/') {
            if (++at < size && m_source[at] == '>') {
                tag.selfClosing = true;
                ++at;
                return true;
            }
            continue;
        }
        // The first character belongs to the name even when it is "=".
        TagAttribute attribute;
        const std::size_t nameStart = at++;
        while (at < size && !isTagNameEnd(m_source, at) && m_source[at] != '=')
            ++at;
        attribute.name = m_source.substr(nameStart, at - nameStart);
        if (!skipWhitespace())
            return false;
        if (m_source[at] == '=') {
            ++at;
            if (!skipWhitespace())
                return false;
            const char c = m_source[at];
            if (c == '"' || c == '\'') {
                attribute.quote = c;
                attribute.valueBegin = at + 1;
                attribute.valueEnd = m_source.find(c, at + 1);
                if (attribute.valueEnd == npos)
                    return false;
                at = attribute.valueEnd + 1;
            } else {
                attribute.valueBegin = at;
                while (at < size && !isWhitespace(m_source[at]) && m_source[at] != '>')
                    ++at;
                attribute.valueEnd = at;
            }
            attribute.value =
                m_source.substr(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin);
        } else {
            attribute.valueBegin = attribute.valueEnd = at;
        }
        tag.attributes.push_back(attribute);
    }
    return false;
}

void HtmlTokenizer::applyStartTag()
{
    if (!m_open->startTag(m_tag))
        return;
    m_rawEndTag = m_tag.name;
    if (equalsAny(m_tag.name, {"title", "textarea"}))
        m_content = Content::Rcdata;
    else if (equalsAny(m_tag.name, {"style", "xmp", "iframe", "noembed", "noframes", "noscript"}))
        m_content = Content::Rawtext;
    else if (EqualIgnoringAsciiCase(m_tag.name, "script"))
        m_content = Content::ScriptData;
    else if (EqualIgnoringAsciiCase(m_tag.name, "plaintext"))
        m_content = Content::Plaintext;
}

} // namespace quendrel
