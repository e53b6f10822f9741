#pragma once

#include "tagid.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quendrel {

/// The namespace an HTML parser puts an element in.
enum class Namespace { Html, Svg, MathMl };

/// One attribute of a start tag, as positions in the source.
struct TagAttribute {
    std::string_view name;      ///< as written; HTML compares it ignoring ASCII case
    std::size_t valueBegin = 0; ///< the value as written, without its quotes
    std::size_t valueEnd = 0;
    std::string_view value; ///< the same, as a view
    char quote = 0;         ///< '"' or '\'', 0 for an unquoted value or none
};

/// Which element receives the attributes of a start tag in the tree a parser builds.
enum class AttributeOwner {
    NewElement,  ///< the element the tag creates
    HtmlElement, ///< the one html element, for the attributes it does not have yet
    BodyElement, ///< the one body element, likewise
    None,        ///< the tag is ignored, its attributes are lost
};

/// A start tag as the tree builder receives it; end tags use the same record.
struct StartTag {
    std::string_view name; ///< as written
    TagId id = TagId::Other;
    Namespace ns = Namespace::Html; ///< of the element; for an end tag, Html
    AttributeOwner owner = AttributeOwner::NewElement;
    bool selfClosing = false;
    std::size_t begin = 0;                ///< at "<"
    std::size_t end = 0;                  ///< just past ">"
    std::vector<TagAttribute> attributes; ///< in source order, duplicates too

    /// The first attribute named \a lowercaseName, the one a parser keeps, or nullptr.
    const TagAttribute *attribute(std::string_view lowercaseName) const;
};

/// What a token of the source is.
enum class TokenKind {
    StartTag, ///< Token::tag is the start tag
    EndTag,   ///< Token::tag is the end tag, with the attributes a parser drops
    Text,     ///< a run of characters, read in Token::state
    Comment,  ///< also a bogus comment ("<?x>", "</1>", "<!x>") and CDATA outside foreign content
    Doctype,
};

/// The tokenizer state in which a run of text is read.
enum class TextState {
    Data,         ///< character references are decoded
    Rcdata,       ///< title, textarea: character references are decoded
    Rawtext,      ///< style, xmp, iframe, noembed, noframes, noscript: read as written
    ScriptData,   ///< script, with its escapes: read as written
    Plaintext,    ///< everything after a plaintext start tag: read as written
    CdataSection, ///< "<![CDATA[ ]]>" in SVG or MathML: read as written
};

/// True when a parser decodes character references in text read in \a state.
constexpr bool DecodesCharacterReferences(TextState state)
{
    return state == TextState::Data || state == TextState::Rcdata;
}

/**
 * One token of the source, valid until the next call of HtmlTokenizer::nextToken().
 * begin..end is the whole token as written; contentBegin..contentEnd is a text run's
 * characters (inside "<![CDATA[" and "]]>" for a CDATA section), a comment's data (between
 * "<!--" and "-->", or "<!" / "<?" / "</" and ">") or a doctype's body. Bytes that no token
 * covers are ones a parser drops: "</>" and a tag the source ends inside.
 */
struct Token {
    TokenKind kind = TokenKind::Text;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t contentBegin = 0;
    std::size_t contentEnd = 0;
    /// A start or end tag; nullptr for the other kinds.
    const StartTag *tag = nullptr;
    /// A text run's state; Data for the other kinds.
    TextState state = TextState::Data;
    /// For a text run in Rcdata, Rawtext, ScriptData or Plaintext: the start tag of the
    /// element whose content it is (its id and attributes, e.g. a script's type); otherwise
    /// nullptr.
    const StartTag *element = nullptr;
};

class OpenElements;

/// True when \a a and \b b are equal once ASCII capitals are made small.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

/**
 * Finds the start tags of an HTML document the way the WHATWG tokenizer does: comments,
 * doctypes, CDATA sections, the contents of RCDATA, RAWTEXT, script and plaintext elements and
 * unfinished tags at the end hold none. The states that depend on tree construction (foreign
 * content, its integration points) follow the tree builder's rules for SVG and MathML.
 */
class HtmlTokenizer
{
public:
    /// Reads \a source, which must outlive the tokenizer.
    explicit HtmlTokenizer(std::string_view source);
    ~HtmlTokenizer();

    /// The next start tag, valid until the next call, or nullptr at the end of the source.
    const StartTag *next();

    /**
     * The next token of any kind, in source order, or nullptr at the end. Tokens do not
     * overlap; the characters between two other tokens form one text run (two where dropped
     * bytes stand between them). Mixing calls with next() is allowed: next() skips the tokens
     * that are not start tags.
     */
    const Token *nextToken();

private:
    enum class Markup { Token, Dropped };

    const Token *dataToken();
    const Token *rawContentToken();
    bool startsMarkup(std::size_t open) const;
    Markup readMarkup(std::size_t open, Token &token);
    void readMarkupDeclaration(std::size_t open, Token &token);
    void readUpToGreaterThan(Token &token, TokenKind kind, std::size_t dataBegin,
                             std::size_t searchFrom) const;
    bool readTag(std::size_t open, StartTag &tag);
    bool readAttributes(std::size_t &at, StartTag &tag);
    void applyStartTag();
    void setText(Token &token, std::size_t begin, std::size_t end, TextState state,
                 const StartTag *element) const;

    std::string_view m_source;
    std::size_t m_at = 0;
    bool m_inRawContent = false;
    TextState m_rawState = TextState::Data;
    std::unique_ptr<OpenElements> m_open;
    StartTag m_tag;
    StartTag m_endTag;
    StartTag m_rawElement;
    Token m_token;
    Token m_pending;
    bool m_hasPending = false;
};

} // namespace quendrel
