#pragma once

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

/// A start tag as the tree builder receives it.
struct StartTag {
    std::string_view name; ///< as written
    Namespace ns = Namespace::Html;
    bool selfClosing = false;
    std::size_t begin = 0;                ///< at "<"
    std::size_t end = 0;                  ///< just past ">"
    std::vector<TagAttribute> attributes; ///< in source order, duplicates too

    /// The first attribute named \a lowercaseName, the one a parser keeps, or nullptr.
    const TagAttribute *attribute(std::string_view lowercaseName) const;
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

private:
    enum class Content { Data, Rcdata, Rawtext, ScriptData, Plaintext };

    std::size_t markupDeclarationEnd(std::size_t open) const;
    void skipRawContent();
    bool readTag(std::size_t open, StartTag &tag);
    bool readAttributes(std::size_t &at, StartTag &tag);
    void applyStartTag();

    std::string_view m_source;
    std::size_t m_at = 0;
    Content m_content = Content::Data;
    std::string_view m_rawEndTag;
    std::unique_ptr<OpenElements> m_open;
    StartTag m_tag;
    StartTag m_endTag;
};

} // namespace quendrel
