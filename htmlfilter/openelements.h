#pragma once

#include "htmltokenizer.h"
#include "tagid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quendrel {

/**
 * The tree builder of the HTML standard, as far as the tokenizer depends on it: the insertion
 * modes, the stack of open elements and the list of active formatting elements decide each
 * start tag's namespace, which element gets its attributes, and the state the tokenizer reads
 * the next bytes in. Nodes are not built. What each walk of the stack looks for (the nearest
 * element of a name, the nearest scope boundary of each kind, the nearest HTML element) is kept
 * as elements are pushed and popped, so that a token costs amortised constant time.
 */
class OpenElements
{
public:
    OpenElements();

    /// Processes \a tag, setting its namespace and owner; the state the tokenizer reads on in.
    TextState startTag(StartTag &tag);

    /// Processes the end tag \a tag.
    void endTag(const StartTag &tag);

    /// Processes a run of characters read in the data state.
    void text(std::string_view run);

    /// Processes a doctype whose body (after "<!DOCTYPE") is \a body.
    void doctype(std::string_view body);

    /// True when the adjusted current node is an SVG or MathML element: a CDATA section may
    /// stand here.
    bool inForeignElement() const;

    /// The insertion modes (the "in select" modes are gone from the standard).
    enum class Mode {
        Initial,
        BeforeHtml,
        BeforeHead,
        InHead,
        AfterHead,
        InBody,
        Text,
        InTable,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        InTemplate,
        AfterBody,
        InFrameset,
        AfterFrameset,
        AfterAfterBody,
        AfterAfterFrameset,
    };

    /// The current insertion mode.
    Mode mode() const { return m_mode; }

private:
    // The walks' targets, each a bit of Element::kinds; the nearest of each is kept.
    enum Kind : std::uint8_t {
        DefaultScope,
        ListItemScope,
        ButtonScope,
        TableScope,
        Special,
        SpecialButAddressDivP,
        ModeDecider,
        HtmlNamespace,
        KindCount,
    };
    using Position = std::uint32_t;
    static constexpr Position None = ~Position{0};
    static constexpr std::size_t IdCount = static_cast<std::size_t>(TagId::Xmp) + 1;
    // Keys of the per-name chains: a tag id, or a group of ids that rules treat as one.
    enum Group : std::uint8_t {
        Ungrouped = 0,
        Heading = IdCount,
        Cell,
        TableSection,
        DdDt,
        KeyCount
    };

    struct Element {
        TagId id = TagId::Other;
        Namespace ns = Namespace::Html;
        std::string_view name;
        bool htmlIntegrationPoint = false;
        bool formPointer = false; ///< the form element pointer points here
        std::uint16_t kinds = 0;
        Position formatting = None; ///< its entry in m_formatting
        // What the element hid when it was pushed, restored when it is popped.
        Position previousSameName = None;
        Position previousSameGroup = None;
        std::array<Position, KindCount> previousNearest{};
    };
    struct FormattingEntry {
        bool marker = false;
        TagId id = TagId::Other;
        std::string_view name;
        std::vector<TagAttribute> attributes;
        std::uint64_t key = 0;   ///< the tag and its attributes, for the Noah's Ark clause
        Position element = None; ///< its element on the stack, None once popped
    };
    // What is kept of the entries after one marker.
    struct MarkerLevel {
        MarkerLevel() { last.fill(None); }
        std::array<std::uint32_t, IdCount> counts{}; ///< entries per tag
        std::array<Position, IdCount> last{};        ///< the last entry per tag, unless stale
        bool lastStale = false;
        std::unordered_map<std::uint64_t, std::uint32_t> equal; ///< entries per key
    };
    struct CaseInsensitiveHash {
        std::size_t operator()(std::string_view name) const;
    };
    struct CaseInsensitiveEqual {
        bool operator()(std::string_view a, std::string_view b) const
        {
            return EqualIgnoringAsciiCase(a, b);
        }
    };
    using NameChains =
        std::unordered_map<std::string_view, Position, CaseInsensitiveHash, CaseInsensitiveEqual>;

    // The dispatcher and the insertion modes.
    bool usesInsertionMode(const StartTag &tag) const;
    TextState dispatchStart(StartTag &tag);
    TextState foreignStartTag(StartTag &tag);
    void foreignEndTag(const StartTag &tag);
    TextState startIn(Mode mode, StartTag &tag);
    void endIn(Mode mode, const StartTag &tag);
    void textIn(Mode mode, std::string_view run);
    TextState insertOrImply(StartTag &tag, TagId id, std::string_view name, Mode next);
    static bool isHeadContent(TagId id);
    TextState startInHead(StartTag &tag);
    void endTemplate();
    TextState startInBody(StartTag &tag);
    void endInBody(const StartTag &tag);
    void endForm();
    TextState startInTable(StartTag &tag);
    void endInTable(const StartTag &tag);
    TextState startInTableParts(Mode mode, StartTag &tag);
    void endInTableParts(Mode mode, const StartTag &tag);
    TextState startInTemplate(StartTag &tag);
    TextState startInFrameset(Mode mode, StartTag &tag);
    void textInBody(std::string_view run);
    void closeSelect();
    void closeListItem(TagId id);
    void closeCaption();

    // The stack of open elements.
    void push(StartTag &tag, Namespace ns = Namespace::Html);
    TextState pushRawText(StartTag &tag, TextState state);
    void pushHtml(TagId id, std::string_view name);
    void pushElement(Element element);
    void pop();
    void popUntil(TagId id);
    void popUntilGroup(Group group);
    void popTo(Position size);
    void eraseAt(Position at);
    Position nearest(std::size_t key) const;
    bool inScope(std::size_t key, Kind scope) const;
    bool isCurrent(TagId id) const;
    const Element &current() const { return m_stack.back(); }
    bool hasTemplate() const { return nearest(static_cast<std::size_t>(TagId::Template)) != None; }
    void generateImpliedEndTags(TagId except = TagId::Other);
    void generateAllImpliedEndTagsThoroughly();
    void closeParagraphInButtonScope();
    void clearBackTo(std::initializer_list<TagId> context);
    void closeCell();
    void resetInsertionMode();
    void leaveForeignContent();
    static std::uint16_t kindsOf(TagId id, Namespace ns, bool htmlIntegrationPoint);
    static std::uint16_t htmlKindsOf(TagId id);
    static std::size_t groupOf(TagId id);

    // The list of active formatting elements.
    void pushFormatting(const StartTag &tag);
    void pushMarker();
    void clearFormattingToMarker();
    void removeFormattingEntry(Position entry);
    Position lastFormattingAfterMarker(TagId id);
    static std::uint64_t formattingKey(const StartTag &tag);
    void reconstructFormatting();
    bool adoptionAgency(const StartTag &tag);
    void anyOtherEndTag(const StartTag &tag);

    std::vector<Element> m_stack;
    std::vector<FormattingEntry> m_formatting;
    std::array<Position, KeyCount> m_nearestKey{};
    std::array<Position, KindCount> m_nearestKind{};
    NameChains m_nearestOtherHtml;
    NameChains m_nearestOtherForeign;
    std::array<Position, KeyCount> m_nearestForeignKey{};
    MarkerLevel m_level;
    std::vector<MarkerLevel> m_outerLevels;
    std::vector<Mode> m_templateModes;
    Mode m_mode = Mode::Initial;
    Mode m_originalMode = Mode::Initial;
    bool m_framesetOk = true;
    bool m_quirks = true;
    bool m_headSeen = false;
    bool m_formOpen = false; ///< the form element pointer is set
    Position m_form = None;
};

} // namespace quendrel
