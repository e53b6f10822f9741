#include "openelements.h"

#include <algorithm>
#include <initializer_list>

namespace quendrel {

namespace {

using Names = std::initializer_list<std::string_view>;

bool equalsAny(std::string_view name, Names lowercaseNames)
{
    return std::any_of(
        lowercaseNames.begin(), lowercaseNames.end(),
        [name](std::string_view candidate) { return EqualIgnoringAsciiCase(name, candidate); });
}

const Names Headings = {"h1", "h2", "h3", "h4", "h5", "h6"};

const Names FormattingElements = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                  "nobr", "s", "small", "strike", "strong", "tt",   "u"};

const Names TableParts = {"table", "tbody", "thead",   "tfoot",   "tr",
                          "td",    "th",    "caption", "colgroup"};

// Start tags that close an open p element first.
const Names ClosingParagraph = {
    "address", "article", "aside",     "blockquote", "center",     "details", "dialog",
    "dir",     "div",     "dl",        "fieldset",   "figcaption", "figure",  "footer",
    "header",  "hgroup",  "main",      "menu",       "nav",        "ol",      "p",
    "search",  "section", "summary",   "ul",         "h1",         "h2",      "h3",
    "h4",      "h5",      "h6",        "pre",        "listing",    "form",    "table",
    "hr",      "xmp",     "plaintext", "li",         "dd",         "dt"};

// End tags that close the element of their name when it is in scope.
const Names ClosingInScope = {"dd",     "dt",       "address",    "article", "aside",  "blockquote",
                              "button", "center",   "details",    "dialog",  "dir",    "div",
                              "dl",     "fieldset", "figcaption", "figure",  "footer", "header",
                              "hgroup", "listing",  "main",       "menu",    "nav",    "ol",
                              "pre",    "search",   "section",    "summary", "ul",     "form",
                              "applet", "marquee",  "object",     "template"};

// Elements that are never pushed: void ones, those the parser merges into the one html, head
// or body element, and those whose whole content the tokenizer reads as text up to their end.
const Names NotPushed = {"area",     "base",   "basefont", "bgsound", "br",       "col",
                         "embed",    "frame",  "hr",       "image",   "img",      "input",
                         "keygen",   "link",   "meta",     "param",   "source",   "track",
                         "wbr",      "html",   "head",     "body",    "frameset", "title",
                         "textarea", "style",  "xmp",      "iframe",  "noembed",  "noframes",
                         "noscript", "script", "plaintext"};

const Names SpecialHtml = {
    "address",    "applet",   "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",     "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details",  "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",   "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",       "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",   "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee",  "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",       "p",      "param",   "plaintext", "pre",      "script",   "search",
    "section",    "select",   "source", "style",   "summary",   "table",    "tbody",    "td",
    "template",   "textarea", "tfoot",  "th",      "thead",     "title",    "tr",       "track",
    "ul",         "wbr",      "xmp"};

const Names SvgIntegrationPoints = {"foreignobject", "desc", "title"};
const Names MathTextIntegrationPoints = {"mi", "mo", "mn", "ms", "mtext"};

const Names BreakingOutOfForeignContent = {
    "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
    "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
    "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
    "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
    "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};

} // namespace

bool OpenElements::Element::isHtml(Names names) const
{
    return ns == Namespace::Html && equalsAny(name, names);
}

bool OpenElements::Element::isSpecial() const
{
    if (ns == Namespace::Html)
        return equalsAny(name, SpecialHtml);
    return htmlIntegrationPoint || mathTextIntegrationPoint ||
           (ns == Namespace::MathMl && EqualIgnoringAsciiCase(name, "annotation-xml"));
}

bool OpenElements::Element::boundsScope(Scope scope) const
{
    if (scope == Scope::Table)
        return isHtml({"html", "table", "template"});
    if (scope == Scope::Button && isHtml({"button"}))
        return true;
    if (scope == Scope::ListItem && isHtml({"ol", "ul"}))
        return true;
    return isHtml({"applet", "caption", "html", "table", "td", "th", "marquee", "object",
                   "template"}) ||
           (ns != Namespace::Html && isSpecial());
}

bool OpenElements::inForeignElement() const
{
    return !m_stack.empty() && m_stack.back().ns != Namespace::Html;
}

bool OpenElements::startTag(StartTag &tag)
{
    if (!parsedAsHtml(tag)) {
        const bool breaksOut =
            equalsAny(tag.name, BreakingOutOfForeignContent) ||
            (EqualIgnoringAsciiCase(tag.name, "font") &&
             (tag.attribute("color") || tag.attribute("face") || tag.attribute("size")));
        if (!breaksOut) {
            push(tag, m_stack.back().ns);
            return false;
        }
        leaveForeignContent();
    }
    if (EqualIgnoringAsciiCase(tag.name, "svg")) {
        push(tag, Namespace::Svg);
        return false;
    }
    if (EqualIgnoringAsciiCase(tag.name, "math")) {
        push(tag, Namespace::MathMl);
        return false;
    }
    startHtmlTag(tag);
    return true;
}

bool OpenElements::parsedAsHtml(const StartTag &tag) const
{
    if (m_stack.empty())
        return true;
    const Element &current = m_stack.back();
    return current.ns == Namespace::Html || current.htmlIntegrationPoint ||
           (current.mathTextIntegrationPoint && !equalsAny(tag.name, {"mglyph", "malignmark"})) ||
           (current.ns == Namespace::MathMl &&
            EqualIgnoringAsciiCase(current.name, "annotation-xml") &&
            EqualIgnoringAsciiCase(tag.name, "svg"));
}

void OpenElements::push(StartTag &tag, Namespace ns)
{
    tag.ns = ns;
    if (tag.selfClosing && ns != Namespace::Html)
        return;
    Element element{tag.name, ns, false, false};
    if (ns == Namespace::Svg) {
        element.htmlIntegrationPoint = equalsAny(tag.name, SvgIntegrationPoints);
    } else if (ns == Namespace::MathMl) {
        element.mathTextIntegrationPoint = equalsAny(tag.name, MathTextIntegrationPoints);
        const TagAttribute *encoding = tag.attribute("encoding");
        element.htmlIntegrationPoint =
            EqualIgnoringAsciiCase(tag.name, "annotation-xml") && encoding != nullptr &&
            equalsAny(encoding->value, {"text/html", "application/xhtml+xml"});
    }
    m_stack.push_back(element);
}

void OpenElements::startHtmlTag(StartTag &tag)
{
    const std::string_view name = tag.name;
    if (equalsAny(name, {"li"}))
        closeListItem({"li"});
    else if (equalsAny(name, {"dd", "dt"}))
        closeListItem({"dd", "dt"});
    if (equalsAny(name, ClosingParagraph))
        closeInScope({"p"}, Scope::Button);
    if (equalsAny(name, Headings) && !m_stack.empty() && m_stack.back().isHtml(Headings))
        m_stack.pop_back();

    if (EqualIgnoringAsciiCase(name, "a")) {
        closeOpenFormattingElement("a");
    } else if (EqualIgnoringAsciiCase(name, "nobr")) {
        if (find({"nobr"}, Scope::Default) != NotFound)
            closeFormattingElement("nobr");
    } else if (EqualIgnoringAsciiCase(name, "button")) {
        closeInScope({"button"}, Scope::Default);
    } else if (equalsAny(name, {"option", "optgroup"})) {
        if (!m_stack.empty() && m_stack.back().isHtml({"option"}))
            m_stack.pop_back();
        if (EqualIgnoringAsciiCase(name, "optgroup") && !m_stack.empty() &&
            m_stack.back().isHtml({"optgroup"}))
            m_stack.pop_back();
    } else if (equalsAny(name, {"td", "th"})) {
        closeInScope({"td", "th"}, Scope::Table);
    } else if (EqualIgnoringAsciiCase(name, "tr")) {
        closeInScope({"tr", "td", "th"}, Scope::Table);
    } else if (equalsAny(name, {"tbody", "thead", "tfoot", "caption", "colgroup"})) {
        closeInScope({"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup"},
                     Scope::Table);
    }
    if (!equalsAny(name, NotPushed))
        push(tag, Namespace::Html);
}

void OpenElements::endTag(std::string_view name)
{
    if (inForeignElement())
        foreignEndTag(name);
    else
        htmlEndTag(name);
}

// An end tag closes the innermost foreign element of its name; where an HTML element comes
// first, the HTML rules take the tag, and "</br>" and "</p>" leave foreign content at once.
void OpenElements::foreignEndTag(std::string_view name)
{
    if (equalsAny(name, {"br", "p"})) {
        leaveForeignContent();
        htmlEndTag(name);
        return;
    }
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].ns == Namespace::Html) {
            htmlEndTag(name);
            return;
        }
        if (EqualIgnoringAsciiCase(m_stack[i].name, name)) {
            m_stack.resize(i);
            return;
        }
    }
}

void OpenElements::htmlEndTag(std::string_view name)
{
    if (EqualIgnoringAsciiCase(name, "p"))
        closeInScope({"p"}, Scope::Button);
    else if (EqualIgnoringAsciiCase(name, "li"))
        closeInScope({"li"}, Scope::ListItem);
    else if (equalsAny(name, Headings))
        closeInScope(Headings, Scope::Default);
    else if (equalsAny(name, ClosingInScope))
        closeInScope({name}, Scope::Default);
    else if (equalsAny(name, TableParts))
        closeInScope({name}, Scope::Table);
    else if (equalsAny(name, FormattingElements))
        closeFormattingElement(name);
    else if (!equalsAny(name, {"html", "body", "head", "br"}))
        closeAnyOtherEndTag(name);
}

std::size_t OpenElements::find(Names names, Scope scope) const
{
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].isHtml(names))
            return i;
        if (m_stack[i].boundsScope(scope))
            return NotFound;
    }
    return NotFound;
}

void OpenElements::closeInScope(Names names, Scope scope)
{
    const std::size_t found = find(names, scope);
    if (found != NotFound)
        m_stack.resize(found);
}

void OpenElements::closeListItem(Names names)
{
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        const Element &element = m_stack[i];
        if (element.isHtml(names)) {
            m_stack.resize(i);
            return;
        }
        if (element.isSpecial() && !element.isHtml({"address", "div", "p"}))
            return;
    }
}

void OpenElements::closeAnyOtherEndTag(std::string_view name)
{
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].isHtml({name})) {
            m_stack.resize(i);
            return;
        }
        if (m_stack[i].isSpecial())
            return;
    }
}

// A new "a" first closes an "a" still open since the last marker.
void OpenElements::closeOpenFormattingElement(std::string_view name)
{
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].isHtml({name})) {
            closeFormattingElement(name);
            return;
        }
        if (m_stack[i].isHtml({"td", "th", "caption", "template", "applet", "marquee", "object"}))
            return;
    }
}

// The adoption agency, for the stack alone: without a special element inside, the formatting
// element is closed with everything in it; with one, only it and the plain elements between
// leave the stack, and the special element and its content stay open.
void OpenElements::closeFormattingElement(std::string_view name)
{
    std::size_t found = NotFound;
    for (std::size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].isHtml({name})) {
            found = i;
            break;
        }
        if (m_stack[i].isHtml({"td", "th", "caption", "template", "applet", "marquee", "object"}))
            break;
    }
    if (found == NotFound) {
        closeAnyOtherEndTag(name);
        return;
    }
    if (find({name}, Scope::Default) != found)
        return;
    std::size_t block = found + 1;
    while (block < m_stack.size() && !m_stack[block].isSpecial())
        ++block;
    if (block == m_stack.size()) {
        m_stack.resize(found);
        return;
    }
    const auto keep =
        std::remove_if(m_stack.begin() + static_cast<std::ptrdiff_t>(found),
                       m_stack.begin() + static_cast<std::ptrdiff_t>(block),
                       [](const Element &element) { return !element.isHtml(FormattingElements); });
    m_stack.erase(keep, m_stack.begin() + static_cast<std::ptrdiff_t>(block));
    m_stack.erase(std::find_if(m_stack.begin() + static_cast<std::ptrdiff_t>(found), m_stack.end(),
                               [name](const Element &element) { return element.isHtml({name}); }));
}

void OpenElements::leaveForeignContent()
{
    while (!m_stack.empty() && m_stack.back().ns != Namespace::Html &&
           !m_stack.back().htmlIntegrationPoint && !m_stack.back().mathTextIntegrationPoint)
        m_stack.pop_back();
}

} // namespace quendrel
