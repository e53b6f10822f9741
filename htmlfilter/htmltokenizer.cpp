#include "htmltokenizer.h"

#include "openelements.h"

#include <algorithm>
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

struct CommentBounds {
    std::size_t dataEnd;
    std::size_t end;
};

// After "<!--", from the comment start state: the comment ends at once with ">" or "->",
// otherwise at the first "--" that the comment end state closes with ">" or "!>". Each "--"
// is looked at once, so the search is linear in the comment's length.
CommentBounds commentBounds(std::string_view source, std::size_t from)
{
    if (source.compare(from, 1, ">") == 0)
        return {from, from + 1};
    if (source.compare(from, 2, "->") == 0)
        return {from, from + 2};
    for (std::size_t at = source.find("--", from); at != npos; at = source.find("--", at + 1)) {
        if (source.compare(at + 2, 1, ">") == 0)
            return {at, at + 3};
        if (source.compare(at + 2, 2, "!>") == 0)
            return {at, at + 4};
    }
    return {source.size(), source.size()};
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
    // script data escaped less-than sign state, then end tag open or double escape start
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
    // script data double escaped less-than sign state, then double escape end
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
            // script data state, script data less-than sign and escape start states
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
        // script data escaped / double escaped states, with their dash states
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
    while (const Token *token = nextToken()) {
        if (token->kind == TokenKind::StartTag)
            return token->tag;
    }
    return nullptr;
}

const Token *HtmlTokenizer::nextToken()
{
    if (m_hasPending) {
        m_hasPending = false;
        m_token = m_pending;
        return &m_token;
    }
    while (m_at < m_source.size()) {
        const Token *token = m_inRawContent ? rawContentToken() : dataToken();
        if (token != nullptr)
            return token;
    }
    return nullptr;
}

void HtmlTokenizer::setText(Token &token, std::size_t begin, std::size_t end, TextState state,
                            const StartTag *element) const
{
    token = Token{};
    token.kind = TokenKind::Text;
    token.begin = token.contentBegin = begin;
    token.end = token.contentEnd = end;
    token.state = state;
    token.element = element;
}

// The data state: text up to the next markup, then that markup as the pending token.
const Token *HtmlTokenizer::dataToken()
{
    const std::size_t textBegin = m_at;
    std::size_t textEnd = m_source.size();
    Markup markup = Markup::Dropped;
    while (m_at < m_source.size()) {
        const std::size_t open = m_source.find('<', m_at);
        if (open == npos || open + 1 >= m_source.size()) {
            m_at = m_source.size();
            break;
        }
        if (!startsMarkup(open)) {
            m_at = open + 1;
            continue;
        }
        textEnd = open;
        if (textEnd > textBegin)
            m_open->text(m_source.substr(textBegin, textEnd - textBegin));
        markup = readMarkup(open, m_pending);
        break;
    }
    if (textEnd == m_source.size() && textEnd > textBegin)
        m_open->text(m_source.substr(textBegin, textEnd - textBegin));
    const bool markupFollows = markup == Markup::Token && textEnd < m_source.size();
    if (textEnd == textBegin) {
        if (!markupFollows)
            return nullptr;
        m_token = m_pending;
        return &m_token;
    }
    setText(m_token, textBegin, textEnd, TextState::Data, nullptr);
    m_hasPending = markupFollows;
    return &m_token;
}

// tag open state: "<" starts markup before a letter, "!", "?" or "/" with more to come; otherwise
// it is text.
bool HtmlTokenizer::startsMarkup(std::size_t open) const
{
    const char c = m_source[open + 1];
    return isAsciiAlpha(c) || c == '!' || c == '?' || (c == '/' && open + 2 < m_source.size());
}

// After "<" in the data state: a tag, a markup declaration, a bogus comment, or "</>" which is
// dropped.
HtmlTokenizer::Markup HtmlTokenizer::readMarkup(std::size_t open, Token &token)
{
    token = Token{};
    token.begin = open;
    const char c = m_source[open + 1];
    const bool endTag = c == '/' && open + 2 < m_source.size() && isAsciiAlpha(m_source[open + 2]);
    if (isAsciiAlpha(c) || endTag) {
        StartTag &tag = endTag ? m_endTag : m_tag;
        if (!readTag(open, tag)) {
            m_at = m_source.size();
            return Markup::Dropped;
        }
        token.kind = endTag ? TokenKind::EndTag : TokenKind::StartTag;
        token.tag = &tag;
        token.end = tag.end;
        token.contentBegin = token.contentEnd = tag.end;
        if (endTag) {
            tag.id = LookUpTagId(tag.name);
            m_open->endTag(tag);
        } else {
            applyStartTag();
        }
        return Markup::Token;
    }
    if (c == '/' && m_source.compare(open + 2, 1, ">") == 0) {
        m_at = open + 3;
        return Markup::Dropped;
    }
    if (c == '!') {
        readMarkupDeclaration(open, token);
        m_at = token.end;
        return Markup::Token;
    }
    // bogus comment state: "<?" keeps its "?" in the comment's data
    readUpToGreaterThan(token, TokenKind::Comment, open + (c == '?' ? 1 : 2), open + 2);
    m_at = token.end;
    return Markup::Token;
}

// The markup declaration open state: a comment, a CDATA section in foreign content, a doctype
// or a bogus comment.
void HtmlTokenizer::readMarkupDeclaration(std::size_t open, Token &token)
{
    const std::size_t body = open + 2;
    if (m_source.compare(body, 2, "--") == 0) {
        const CommentBounds bounds = commentBounds(m_source, body + 2);
        token.kind = TokenKind::Comment;
        token.contentBegin = body + 2;
        token.contentEnd = bounds.dataEnd;
        token.end = bounds.end;
        return;
    }
    if (m_source.compare(body, 7, "[CDATA[") == 0 && m_open->inForeignElement()) {
        // CDATA section state
        const std::size_t close = m_source.find("]]>", body + 7);
        token.kind = TokenKind::Text;
        token.state = TextState::CdataSection;
        token.contentBegin = body + 7;
        token.contentEnd = close == npos ? m_source.size() : close;
        token.end = close == npos ? m_source.size() : close + 3;
        m_open->text(m_source.substr(token.contentBegin, token.contentEnd - token.contentBegin));
        return;
    }
    // DOCTYPE state or bogus comment state: both end at the first ">", quoted or not.
    constexpr std::string_view Doctype = "doctype";
    if (startsWithIgnoringCase(m_source, body, Doctype)) {
        readUpToGreaterThan(token, TokenKind::Doctype, body + Doctype.size(), body);
        m_open->doctype(m_source.substr(token.contentBegin, token.contentEnd - token.contentBegin));
    } else
        readUpToGreaterThan(token, TokenKind::Comment, body, body);
}

void HtmlTokenizer::readUpToGreaterThan(Token &token, TokenKind kind, std::size_t dataBegin,
                                        std::size_t searchFrom) const
{
    const std::size_t close = m_source.find('>', searchFrom);
    token.kind = kind;
    token.contentBegin = dataBegin;
    token.contentEnd = close == npos ? m_source.size() : close;
    token.end = close == npos ? m_source.size() : close + 1;
}

// RCDATA, RAWTEXT, script data or PLAINTEXT state: the element's content up to its end tag,
// which follows as the pending token.
const Token *HtmlTokenizer::rawContentToken()
{
    m_inRawContent = false;
    const std::size_t textBegin = m_at;
    std::size_t end = npos;
    if (m_rawState == TextState::ScriptData) {
        end = scriptDataEnd(m_source, m_at);
    } else if (m_rawState != TextState::Plaintext) {
        // RCDATA / RAWTEXT less-than sign, end tag open and end tag name states: only the
        // element's own end tag ends its content
        for (std::size_t at = m_source.find("</", m_at); at != npos;
             at = m_source.find("</", at + 1)) {
            if (isEndTagAt(m_source, at, m_rawElement.name)) {
                end = at;
                break;
            }
        }
    }
    const std::size_t textEnd = end == npos ? m_source.size() : end;
    bool endTagFollows = false;
    if (end != npos && readTag(end, m_endTag)) {
        m_endTag.id = LookUpTagId(m_endTag.name);
        m_open->endTag(m_endTag);
        m_pending = Token{};
        m_pending.kind = TokenKind::EndTag;
        m_pending.begin = end;
        m_pending.end = m_pending.contentBegin = m_pending.contentEnd = m_endTag.end;
        m_pending.tag = &m_endTag;
        endTagFollows = true;
    } else {
        m_at = m_source.size();
    }
    if (textEnd == textBegin) {
        if (!endTagFollows)
            return nullptr;
        m_token = m_pending;
        return &m_token;
    }
    setText(m_token, textBegin, textEnd, m_rawState, &m_rawElement);
    m_hasPending = endTagFollows;
    return &m_token;
}

// Reads the tag whose "<" is at \a open up to its ">"; false when the source ends inside it,
// where a parser drops the tag.
bool HtmlTokenizer::readTag(std::size_t open, StartTag &tag)
{
    std::size_t at = open + (m_source[open + 1] == '/' ? 2 : 1);
    const std::size_t nameStart = at;
    // tag name state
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
    // before attribute name state
    while (skipWhitespace()) {
        if (m_source[at] == '>') {
            ++at;
            return true;
        }
        if (m_source[at] == '/') {
            // self-closing start tag state
            if (++at < size && m_source[at] == '>') {
                tag.selfClosing = true;
                ++at;
                return true;
            }
            continue;
        }
        // attribute name state: the first character belongs to the name even when it is "="
        TagAttribute attribute;
        const std::size_t nameStart = at++;
        while (at < size && !isTagNameEnd(m_source, at) && m_source[at] != '=')
            ++at;
        attribute.name = m_source.substr(nameStart, at - nameStart);
        // after attribute name state
        if (!skipWhitespace())
            return false;
        if (m_source[at] == '=') {
            ++at;
            // before attribute value state
            if (!skipWhitespace())
                return false;
            const char c = m_source[at];
            if (c == '"' || c == '\'') {
                // attribute value (double-quoted) and (single-quoted) states
                attribute.quote = c;
                attribute.valueBegin = at + 1;
                attribute.valueEnd = m_source.find(c, at + 1);
                if (attribute.valueEnd == npos)
                    return false;
                at = attribute.valueEnd + 1;
            } else {
                // attribute value (unquoted) state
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
    m_tag.id = LookUpTagId(m_tag.name);
    m_rawState = m_open->startTag(m_tag);
    if (m_rawState == TextState::Data)
        return;
    m_inRawContent = true;
    m_rawElement = m_tag;
}

} // namespace quendrel
