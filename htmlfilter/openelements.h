#pragma once

#include "htmltokenizer.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace quendrel {

/**
 * The tree builder's stack of open elements, as far as the tokenizer needs it: which start tags
 * are parsed as HTML (and may switch the tokenizer to raw text) and where a CDATA section may
 * stand. Elements open and close by the HTML standard's rules for the "in body" insertion mode
 * and for foreign content; html, head and body are not kept, and the other insertion modes are
 * read as "in body".
 */
class OpenElements
{
public:
    /// Opens the element of \a tag and sets its namespace; true when it is parsed as HTML.
    bool startTag(StartTag &tag);

    /// Closes what the end tag named \a name closes.
    void endTag(std::string_view name);

    /// True when the current node is an SVG or MathML element.
    bool inForeignElement() const;

private:
    using Names = std::initializer_list<std::string_view>;
    enum class Scope { Default, Button, ListItem, Table };
    struct Element {
        std::string_view name;
        Namespace ns = Namespace::Html;
        bool htmlIntegrationPoint = false;
        bool mathTextIntegrationPoint = false;

        bool isHtml(Names names) const;
        bool isSpecial() const;
        bool boundsScope(Scope scope) const;
    };
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    bool parsedAsHtml(const StartTag &tag) const;
    void push(StartTag &tag, Namespace ns);
    void startHtmlTag(StartTag &tag);
    void foreignEndTag(std::string_view name);
    void htmlEndTag(std::string_view name);
    std::size_t find(Names names, Scope scope) const;
    void closeInScope(Names names, Scope scope);
    void closeListItem(Names names);
    void closeAnyOtherEndTag(std::string_view name);
    void closeOpenFormattingElement(std::string_view name);
    void closeFormattingElement(std::string_view name);
    void leaveForeignContent();

    std::vector<Element> m_stack;
};

} // namespace quendrel
