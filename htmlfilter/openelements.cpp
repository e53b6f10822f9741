/*
 * Follows the tree construction stage of HTML parsing with a stack of open elements, a list of
 * active formatting elements and an insertion mode, but builds no nodes. Tokens come in document
 * order; the dispatcher sends them to the foreign content rules or to the handlers of m_mode,
 * which push, pop and may read the same tag again in a new mode. The results are the namespace and
 * attribute owner set in the tag, and the text state returned. Scope tests read tables of nearest
 * positions that pushElement() updates and pop() undoes, so the stack must grow and shrink through
 * those two.
 */
#include "openelements.h"

#include "characterreferences.h"
#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace quendrel {

namespace {

using Ids = std::initializer_list<TagId>;

constexpr bool isAnyOf(TagId id, Ids ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

constexpr bool isHeading(TagId id)
{
    return isAnyOf(id, {TagId::H1, TagId::H2, TagId::H3, TagId::H4, TagId::H5, TagId::H6});
}

// The tags that startInBody() hands to pushFormatting(). The two lists must agree:
// lastFormattingAfterMarker() answers None for an id that is missing here, so the end tag of such
// an element would not find its entry.
constexpr bool isFormatting(TagId id)
{
    return isAnyOf(id, {TagId::A, TagId::B, TagId::Big, TagId::Code, TagId::Em, TagId::Font,
                        TagId::I, TagId::Nobr, TagId::S, TagId::Small, TagId::Strike, TagId::Strong,
                        TagId::Tt, TagId::U});
}

// These elements stop the search of anyOtherEndTag() and can be the furthest block in
// adoptionAgency(). dialog is a block container below but is not listed here, so in
// <span><dialog></span> the end tag closes both elements.
constexpr bool isSpecialHtml(TagId id)
{
    return isHeading(id) ||
           isAnyOf(id, {TagId::Address,    TagId::Applet,   TagId::Area,      TagId::Article,
                        TagId::Aside,      TagId::Base,     TagId::Basefont,  TagId::Bgsound,
                        TagId::Blockquote, TagId::Body,     TagId::Br,        TagId::Button,
                        TagId::Caption,    TagId::Center,   TagId::Col,       TagId::Colgroup,
                        TagId::Dd,         TagId::Details,  TagId::Dir,       TagId::Div,
                        TagId::Dl,         TagId::Dt,       TagId::Embed,     TagId::Fieldset,
                        TagId::Figcaption, TagId::Figure,   TagId::Footer,    TagId::Form,
                        TagId::Frame,      TagId::Frameset, TagId::Head,      TagId::Header,
                        TagId::Hgroup,     TagId::Hr,       TagId::Html,      TagId::Iframe,
                        TagId::Img,        TagId::Input,    TagId::Keygen,    TagId::Li,
                        TagId::Link,       TagId::Listing,  TagId::Main,      TagId::Marquee,
                        TagId::Menu,       TagId::Meta,     TagId::Nav,       TagId::Noembed,
                        TagId::Noframes,   TagId::Noscript, TagId::Object,    TagId::Ol,
                        TagId::P,          TagId::Param,    TagId::Plaintext, TagId::Pre,
                        TagId::Script,     TagId::Search,   TagId::Section,   TagId::Select,
                        TagId::Source,     TagId::Style,    TagId::Summary,   TagId::Table,
                        TagId::Tbody,      TagId::Td,       TagId::Template,  TagId::Textarea,
                        TagId::Tfoot,      TagId::Th,       TagId::Thead,     TagId::Title,
                        TagId::Tr,         TagId::Track,    TagId::Ul,        TagId::Wbr,
                        TagId::Xmp});
}

// The containers whose start tag closes an open p, as p's own does, and whose end tag closes
// them in scope.
constexpr bool isBlockContainer(TagId id)
{
    return isAnyOf(id, {TagId::Address, TagId::Article, TagId::Aside,    TagId::Blockquote,
                        TagId::Center,  TagId::Details, TagId::Dialog,   TagId::Dir,
                        TagId::Div,     TagId::Dl,      TagId::Fieldset, TagId::Figcaption,
                        TagId::Figure,  TagId::Footer,  TagId::Header,   TagId::Hgroup,
                        TagId::Main,    TagId::Menu,    TagId::Nav,      TagId::Ol,
                        TagId::Search,  TagId::Section, TagId::Summary,  TagId::Ul});
}

// With one of these on top of the stack, text and nearly all start tags follow the insertion mode
// instead of the foreign content rules; usesInsertionMode() holds the two exceptions.
constexpr bool isMathTextIntegrationPoint(TagId id)
{
    return isAnyOf(id, {TagId::Mi, TagId::Mo, TagId::Mn, TagId::Ms, TagId::Mtext});
}

constexpr bool isSvgIntegrationPoint(TagId id)
{
    return isAnyOf(id, {TagId::ForeignObject, TagId::Desc, TagId::Title});
}

constexpr Ids ImpliedEndTags = {TagId::Dd, TagId::Dt, TagId::Li, TagId::Optgroup, TagId::Option,
                                TagId::P,  TagId::Rb, TagId::Rp, TagId::Rt,       TagId::Rtc};

// Start tags in foreign content that leave it: the parser pops back to HTML and reprocesses.
constexpr bool breaksOutOfForeignContent(const StartTag &tag)
{
    // A font without color, face or size is an ordinary foreign element: <svg><font> pushes a font
    // in the SVG namespace, while <svg><font size=1> pops the svg first and pushes an HTML font.
    if (tag.id == TagId::Font)
        return tag.attribute("color") || tag.attribute("face") || tag.attribute("size");
    return isHeading(tag.id) ||
           isAnyOf(tag.id,
                   {TagId::B,      TagId::Big,  TagId::Blockquote, TagId::Body,    TagId::Br,
                    TagId::Center, TagId::Code, TagId::Dd,         TagId::Div,     TagId::Dl,
                    TagId::Dt,     TagId::Em,   TagId::Embed,      TagId::Head,    TagId::Hr,
                    TagId::I,      TagId::Img,  TagId::Li,         TagId::Listing, TagId::Menu,
                    TagId::Meta,   TagId::Nobr, TagId::Ol,         TagId::P,       TagId::Pre,
                    TagId::Ruby,   TagId::S,    TagId::Small,      TagId::Span,    TagId::Strong,
                    TagId::Strike, TagId::Sub,  TagId::Sup,        TagId::Table,   TagId::Tt,
                    TagId::U,      TagId::Ul,   TagId::Var});
}

// An attribute value as a parser reads it, compared with \a lowercase ignoring ASCII case.
bool decodedEqualsIgnoringCase(std::string_view value, std::u32string_view lowercase)
{
    // Decoding comes before comparing, so that text&#47;html is equal to text/html.
    const std::u32string decoded =
        DecodeCharacterReferences(value, ReferenceContext::AttributeValue);
    // The sizes are compared first because std::equal is given no end for the second range and
    // would read past a shorter one.
    return decoded.size() == lowercase.size() &&
           std::equal(decoded.begin(), decoded.end(), lowercase.begin(),
                      [](char32_t c, char32_t l) {
                          // Just the decoded side is folded, so the caller has to pass its text in
                          // lowercase.
                          return (c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c) == l;
                      });
}

// annotation-xml is an HTML integration point when its decoded encoding names HTML.
bool isHtmlAnnotation(const StartTag &tag)
{
    // Without an encoding attribute the element is no HTML integration point, though kindsOf()
    // still makes it a scope boundary.
    const TagAttribute *encoding = tag.attribute("encoding");
    return encoding != nullptr &&
           (decodedEqualsIgnoringCase(encoding->value, U"text/html") ||
            decodedEqualsIgnoringCase(encoding->value, U"application/xhtml+xml"));
}

bool isHiddenInput(const StartTag &tag)
{
    // An input without a type counts as visible. The answer matters in two places: a hidden input
    // leaves m_framesetOk alone, and directly in a table it is inserted without going through "in
    // body".
    const TagAttribute *type = tag.attribute("type");
    return type != nullptr && decodedEqualsIgnoringCase(type->value, U"hidden");
}

constexpr bool isWhitespace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The characters a run gives the tree builder, without the NULs that "in body" drops.
bool hasNonWhitespace(std::string_view run)
{
    // Without an ampersand there is nothing to decode and the bytes can be searched as they are.
    // The length 6 is given because the set ends in a NUL, which a view made from the plain
    // literal would leave out.
    if (run.find('&') == std::string_view::npos)
        return run.find_first_not_of(std::string_view(" \t\n\f\r\0", 6)) != std::string_view::npos;
    // A run such as &#32; is white space once decoded, while its raw characters are not.
    const std::u32string text = DecodeCharacterReferences(run, ReferenceContext::Text);
    return std::any_of(text.begin(), text.end(),
                       [](char32_t c) { return !isWhitespace(c) && c != 0; });
}

// Compares the lists as a parser would keep them: the first attribute of a name counts, later ones
// of that name are passed over, values are compared decoded and the order does not matter.
bool sameAttributes(const std::vector<TagAttribute> &a, const std::vector<TagAttribute> &b)
{
    const auto first = [](const std::vector<TagAttribute> &list, std::string_view name) {
        return std::find_if(list.begin(), list.end(), [name](const TagAttribute &attribute) {
            return EqualIgnoringAsciiCase(attribute.name, name);
        });
    };
    // Counts the attributes that are the first of their name: class, CLASS and id give 2.
    const auto distinct = [&first](const std::vector<TagAttribute> &list) {
        std::size_t count = 0;
        for (auto it = list.begin(); it != list.end(); ++it)
            count += first(list, it->name) == it;
        return count;
    };
    // With equal numbers of distinct names, finding each name of a in b is enough to prove the
    // sets equal, so the loop below need not run the other way as well.
    if (distinct(a) != distinct(b))
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (first(a, it->name) != it)
            continue;
        const auto other = first(b, it->name);
        if (other == b.end() ||
            DecodeCharacterReferences(it->value, ReferenceContext::AttributeValue) !=
                DecodeCharacterReferences(other->value, ReferenceContext::AttributeValue))
            return false;
    }
    return true;
}

} // namespace

std::size_t OpenElements::CaseInsensitiveHash::operator()(std::string_view name) const
{
    // 64-bit FNV-1a, also where std::size_t is 32 bits wide (WebAssembly).
    std::uint64_t hash = 14695981039346656037ULL;
    // Letters are folded before they enter the hash, so names that differ in ASCII case alone get
    // the same number. The cast to unsigned char keeps a byte above 0x7F from being sign-extended
    // into the upper bits of the hash.
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash *= 1099511628211ULL;
    }
    // Where std::size_t has 32 bits, the lower half of the hash is kept.
    return static_cast<std::size_t>(hash);
}

OpenElements::OpenElements()
{
    // The tables start as None and not as zero, because position 0 is a real one: that of the
    // first element pushed.
    m_nearestKey.fill(None);
    m_nearestForeignKey.fill(None);
    m_nearestKind.fill(None);
}

// --- The stack of open elements ------------------------------------------------------------

std::uint16_t OpenElements::kindsOf(TagId id, Namespace ns, bool htmlIntegrationPoint)
{
    constexpr std::uint16_t AllScopes =
        (1U << DefaultScope) | (1U << ListItemScope) | (1U << ButtonScope);
    // A foreign element has no kinds unless it is an integration point or annotation-xml, so scope
    // tests look through an svg or a g. Those that do count bound the default, list item and
    // button scopes and are special, but they do not bound table scope and decide no insertion
    // mode.
    if (ns != Namespace::Html) {
        const bool scoped = htmlIntegrationPoint ||
                            (ns == Namespace::MathMl &&
                             (isMathTextIntegrationPoint(id) || id == TagId::AnnotationXml)) ||
                            (ns == Namespace::Svg && isSvgIntegrationPoint(id));
        return scoped ? AllScopes | (1U << Special) | (1U << SpecialButAddressDivP) : 0;
    }
    // Looked up once per element: the lists below are read once, into a table by id.
    static const auto HtmlKinds = [] {
        std::array<std::uint16_t, IdCount> kinds{};
        for (std::size_t id = 0; id < IdCount; ++id)
            kinds[id] = htmlKindsOf(static_cast<TagId>(id));
        return kinds;
    }();
    return HtmlKinds[static_cast<std::size_t>(id)];
}

std::uint16_t OpenElements::htmlKindsOf(TagId id)
{
    // Turns a kind into its bit. The kinds of an element are a set, and pushElement() enters the
    // element in one table of nearest positions for each bit.
    const auto bit = [](Kind kind) { return static_cast<std::uint16_t>(1U << kind); };
    constexpr std::uint16_t AllScopes =
        (1U << DefaultScope) | (1U << ListItemScope) | (1U << ButtonScope);
    std::uint16_t kinds = bit(HtmlNamespace);
    if (isAnyOf(id, {TagId::Applet, TagId::Caption, TagId::Html, TagId::Table, TagId::Td, TagId::Th,
                     TagId::Marquee, TagId::Object, TagId::Template}))
        kinds |= AllScopes;
    // The scopes are nested sets of boundaries: list item scope has those of the default scope
    // plus ol and ul, button scope has them plus button. An li outside an inner ul is therefore
    // out of reach for an </li> inside it.
    if (isAnyOf(id, {TagId::Ol, TagId::Ul}))
        kinds |= bit(ListItemScope);
    if (id == TagId::Button)
        kinds |= bit(ButtonScope);
    if (isAnyOf(id, {TagId::Html, TagId::Table, TagId::Template}))
        kinds |= bit(TableScope);
    if (isSpecialHtml(id)) {
        kinds |= bit(Special);
        // address, div and p are special but get no second bit, so closeListItem() looks through
        // them: in <li><div><li> the second li closes the div and the first li.
        if (!isAnyOf(id, {TagId::Address, TagId::Div, TagId::P}))
            kinds |= bit(SpecialButAddressDivP);
    }
    // This list has to match the cases of resetInsertionMode(). An id that is added here without a
    // case there would be treated as html.
    if (isAnyOf(id, {TagId::Td, TagId::Th, TagId::Tr, TagId::Tbody, TagId::Thead, TagId::Tfoot,
                     TagId::Caption, TagId::Colgroup, TagId::Table, TagId::Template, TagId::Head,
                     TagId::Body, TagId::Frameset, TagId::Html}))
        kinds |= bit(ModeDecider);
    return kinds;
}

void OpenElements::push(StartTag &tag, Namespace ns)
{
    // The namespace is written back into the tag, which is how the caller of startTag() learns
    // where the element landed.
    tag.ns = ns;
    Element element;
    element.id = tag.id;
    element.ns = ns;
    element.name = tag.name;
    // Decided now, while the tag and its encoding attribute are at hand; later tests read the flag
    // from the stack.
    element.htmlIntegrationPoint =
        (ns == Namespace::Svg && isSvgIntegrationPoint(tag.id)) ||
        (ns == Namespace::MathMl && tag.id == TagId::AnnotationXml && isHtmlAnnotation(tag));
    pushElement(element);
}

void OpenElements::pushHtml(TagId id, std::string_view name)
{
    // Used for elements the page implies but does not write. There is no tag for them, so the tag
    // being read keeps its namespace and owner for its own turn.
    Element element;
    element.id = id;
    element.name = name;
    pushElement(element);
}

std::size_t OpenElements::groupOf(TagId id)
{
    // Groups are for rules that accept several names, as </h2> closes an open h1. Their slots lie
    // in m_nearestKey beside those of the ids, so inScope() and nearest() take a group or an id
    // alike.
    if (isHeading(id))
        return Heading;
    if (id == TagId::Td || id == TagId::Th)
        return Cell;
    if (id == TagId::Tbody || id == TagId::Thead || id == TagId::Tfoot)
        return TableSection;
    if (id == TagId::Dd || id == TagId::Dt)
        return DdDt;
    return Ungrouped;
}

void OpenElements::pushElement(Element element)
{
    // The position the element is about to get. Each table it enters hands over its old value,
    // which the element keeps for pop(), and points here from now on. With p at 2, a second p
    // pushed at 4 stores 2, and popping it makes 2 the nearest p again. Copies of elements that
    // were on the stack before may be passed in: the links for the tables they enter are written
    // anew.
    const auto at = static_cast<Position>(m_stack.size());
    element.kinds = kindsOf(element.id, element.ns, element.htmlIntegrationPoint);
    const bool html = element.ns == Namespace::Html;
    // Names without an id of their own share TagId::Other, so a table by id would mix them up.
    // They are chained by name instead, with HTML and foreign elements apart.
    if (element.id == TagId::Other) {
        NameChains &chains = html ? m_nearestOtherHtml : m_nearestOtherForeign;
        // If the name is new, the entry already holds the right position and there is no earlier
        // element; otherwise found->second still holds the earlier one and is read before it is
        // overwritten.
        const auto [found, inserted] = chains.try_emplace(element.name, at);
        element.previousSameName = inserted ? None : found->second;
        found->second = at;
    } else {
        auto &keys = html ? m_nearestKey : m_nearestForeignKey;
        element.previousSameName = std::exchange(keys[static_cast<std::size_t>(element.id)], at);
    }
    // Groups are kept for HTML elements alone, as an SVG or MathML element must not pass for a
    // cell or a heading.
    if (const std::size_t group = groupOf(element.id); html && group != Ungrouped)
        element.previousSameGroup = std::exchange(m_nearestKey[group], at);
    for (std::size_t kind = 0; kind < KindCount; ++kind) {
        if (element.kinds & (1U << kind))
            element.previousNearest[kind] = std::exchange(m_nearestKind[kind], at);
    }
    // An element that is pushed again after a removal or in adoptionAgency() still carries its
    // place in the formatting list; its entry is told the new position here. The form pointer
    // below follows its element in the same way.
    if (element.formatting != None)
        m_formatting[element.formatting].element = at;
    if (element.formPointer)
        m_form = at;
    m_stack.push_back(element);
}

void OpenElements::pop()
{
    // Undoes pushElement() table by table; the stack must not be empty. The saved positions are
    // right because elements leave in the reverse order of their coming. The reference points into
    // the stack, so the element itself is removed last.
    const Element &element = m_stack.back();
    const bool html = element.ns == Namespace::Html;
    if (element.id == TagId::Other) {
        NameChains &chains = html ? m_nearestOtherHtml : m_nearestOtherForeign;
        // The name is erased when no earlier element has it, so the map holds just the names that
        // are open.
        if (element.previousSameName == None)
            chains.erase(element.name);
        else
            chains[element.name] = element.previousSameName;
    } else {
        auto &keys = html ? m_nearestKey : m_nearestForeignKey;
        keys[static_cast<std::size_t>(element.id)] = element.previousSameName;
    }
    if (const std::size_t group = groupOf(element.id); html && group != Ungrouped)
        m_nearestKey[group] = element.previousSameGroup;
    for (std::size_t kind = 0; kind < KindCount; ++kind) {
        if (element.kinds & (1U << kind))
            m_nearestKind[kind] = element.previousNearest[kind];
    }
    // The entry outlives its element. An entry whose element is None is what
    // reconstructFormatting() looks for to open the element again.
    if (element.formatting != None)
        m_formatting[element.formatting].element = None;
    if (element.formPointer)
        m_form = None;
    m_stack.pop_back();
}

void OpenElements::popTo(Position size)
{
    // The argument is the number of elements that remain, so passing the position of an element
    // removes that element too: popTo(3) on a stack of 5 leaves positions 0 to 2.
    while (m_stack.size() > size)
        pop();
}

void OpenElements::popUntil(TagId id)
{
    // The element found is popped as well, and with none open nothing happens. Scope is not tested
    // here: an element of that name behind a boundary would be closed too, so callers test first
    // where that matters.
    const Position found = nearest(static_cast<std::size_t>(id));
    if (found != None)
        popTo(found);
}

void OpenElements::popUntilGroup(Group group)
{
    // Closes the nearest member whatever its name, such as a td or a th for Cell.
    const Position found = nearest(group);
    if (found != None)
        popTo(found);
}

// Removes the element at \a at from the middle: the elements above it are pushed again, so
// that what they hid is right. Only the rare rules that remove from the middle pay this.
void OpenElements::eraseAt(Position at)
{
    // The copy must be made before popTo() destroys the elements. Removing position 3 from a stack
    // of 6 copies 4 and 5, cuts the stack to 3 and pushes the two back at 3 and 4, with their
    // entries and form pointer following.
    std::vector<Element> above(m_stack.begin() + at + 1, m_stack.end());
    popTo(at);
    for (const Element &element : above)
        pushElement(element);
}

OpenElements::Position OpenElements::nearest(std::size_t key) const
{
    return m_nearestKey[key];
}

bool OpenElements::inScope(std::size_t key, Kind scope) const
{
    // In scope means that no boundary of that scope lies above the nearest match. Equality counts,
    // since an element can be its own boundary: a table at 4 has its table scope boundary at 4 and
    // is in scope, but a template at 6 hides it.
    const Position found = m_nearestKey[key];
    const Position boundary = m_nearestKind[scope];
    return found != None && (boundary == None || found >= boundary);
}

bool OpenElements::isCurrent(TagId id) const
{
    // The namespace is part of the test, so an SVG title on top is not taken for an HTML one.
    return !m_stack.empty() && current().ns == Namespace::Html && current().id == id;
}

void OpenElements::generateImpliedEndTags(TagId except)
{
    // Stops at the first element from the top that is not in the list, is foreign or is the one
    // excepted. Callers that except nothing pass TagId::Other, which is not in the list.
    while (!m_stack.empty() && current().ns == Namespace::Html && current().id != except &&
           isAnyOf(current().id, ImpliedEndTags))
        pop();
}

void OpenElements::generateAllImpliedEndTagsThoroughly()
{
    // The wider form that endTemplate() uses: it also closes table parts left open in the
    // template.
    while (!m_stack.empty() && current().ns == Namespace::Html &&
           (isAnyOf(current().id, ImpliedEndTags) ||
            isAnyOf(current().id, {TagId::Caption, TagId::Colgroup, TagId::Tbody, TagId::Td,
                                   TagId::Tfoot, TagId::Th, TagId::Thead, TagId::Tr})))
        pop();
}

void OpenElements::closeParagraphInButtonScope()
{
    // In button scope means that a p outside an open button is left alone: in <p><button><p> both
    // paragraphs stay open.
    if (!inScope(static_cast<std::size_t>(TagId::P), ButtonScope))
        return;
    // p itself must be excepted. It is in the list of implied end tags, so it would be popped
    // here, and popUntil() would then go on to close another p further down.
    generateImpliedEndTags(TagId::P);
    popUntil(TagId::P);
}

void OpenElements::clearBackTo(std::initializer_list<TagId> context)
{
    // Foreign elements go too, whatever their name. The contexts passed in this class include
    // html, so the root is not popped.
    while (!m_stack.empty() && !(current().ns == Namespace::Html && isAnyOf(current().id, context)))
        pop();
}

void OpenElements::closeCell()
{
    // The caller has checked that a cell is in table scope. The marker cleared here is the one
    // pushed with the cell, and the formatting entries made inside the cell go with it.
    generateImpliedEndTags();
    popUntilGroup(Cell);
    clearFormattingToMarker();
    m_mode = Mode::InRow;
}

// Reset the insertion mode appropriately: the nearest element that decides it is kept.
void OpenElements::resetInsertionMode()
{
    // One read of the table replaces a walk down the stack, because pushElement() and pop() keep
    // the nearest deciding element up to date.
    const Position decider = m_nearestKind[ModeDecider];
    if (decider == None) {
        m_mode = Mode::InBody;
        return;
    }
    switch (m_stack[decider].id) {
    case TagId::Td:
    case TagId::Th:
        m_mode = Mode::InCell;
        break;
    case TagId::Tr:
        m_mode = Mode::InRow;
        break;
    case TagId::Tbody:
    case TagId::Thead:
    case TagId::Tfoot:
        m_mode = Mode::InTableBody;
        break;
    case TagId::Caption:
        m_mode = Mode::InCaption;
        break;
    case TagId::Colgroup:
        m_mode = Mode::InColumnGroup;
        break;
    case TagId::Table:
        m_mode = Mode::InTable;
        break;
    case TagId::Template:
        // A template has no mode of its own: it resumes the one that startInTemplate() last chose
        // for its contents.
        m_mode = m_templateModes.empty() ? Mode::InBody : m_templateModes.back();
        break;
    case TagId::Head:
        m_mode = Mode::InHead;
        break;
    case TagId::Body:
        m_mode = Mode::InBody;
        break;
    case TagId::Frameset:
        m_mode = Mode::InFrameset;
        break;
    default: // html
        // With just html left, the mode depends on whether a head was already given or implied.
        m_mode = m_headSeen ? Mode::AfterHead : Mode::BeforeHead;
        break;
    }
}

void OpenElements::leaveForeignContent()
{
    // Stops at an HTML element or an integration point, where a start tag is read by the insertion
    // mode again. An annotation-xml without an HTML encoding does not stop it.
    while (!m_stack.empty() && current().ns != Namespace::Html && !current().htmlIntegrationPoint &&
           !(current().ns == Namespace::MathMl && isMathTextIntegrationPoint(current().id)))
        pop();
}

// --- The list of active formatting elements ------------------------------------------------

// Noah's Ark clause: at most three entries with the same tag and attributes after the last
// marker. Entries are counted by a hash of both, so the list is searched only when three may
// be equal.
void OpenElements::pushFormatting(const StartTag &tag)
{
    // The element of the tag must have been pushed just before, because the new entry is linked to
    // the top of the stack.
    const std::uint64_t key = formattingKey(tag);
    if (const auto equal = m_level.equal.find(key);
        equal != m_level.equal.end() && equal->second >= 3) {
        // Different tags can share a key, so the candidates are compared in full. Going from the
        // end to the marker, the last match found is the earliest entry: with three equal b
        // entries, a fourth <b> removes the first of them. The element of that entry stays open
        // but will not be reconstructed.
        Position earliest = None;
        int same = 0;
        for (auto entry = static_cast<Position>(m_formatting.size()); entry-- > 0;) {
            const FormattingEntry &candidate = m_formatting[entry];
            if (candidate.marker)
                break;
            if (candidate.key == key && candidate.id == tag.id &&
                sameAttributes(candidate.attributes, tag.attributes)) {
                ++same;
                earliest = entry;
            }
        }
        if (same >= 3)
            removeFormattingEntry(earliest);
    }
    FormattingEntry entry;
    entry.id = tag.id;
    entry.name = tag.name;
    entry.attributes = tag.attributes;
    entry.key = key;
    entry.element = static_cast<Position>(m_stack.size() - 1);
    const auto at = static_cast<Position>(m_formatting.size());
    // The link goes both ways: the entry knows the position of its element, and the element its
    // place in the list. Code that moves either one must correct the other.
    m_stack.back().formatting = at;
    m_formatting.push_back(std::move(entry));
    ++m_level.counts[static_cast<std::size_t>(tag.id)];
    ++m_level.equal[key];
    // The new entry is last in the list and so the last of its tag. A table that is stale already
    // is left for lastFormattingAfterMarker() to rebuild.
    if (!m_level.lastStale)
        m_level.last[static_cast<std::size_t>(tag.id)] = at;
}

// The tag and its attributes as their values are parsed, in any order, as one number.
std::uint64_t OpenElements::formattingKey(const StartTag &tag)
{
    // Tags that sameAttributes() finds equal have to get the same key, or a fourth one would go
    // unnoticed. The reverse is not needed, as pushFormatting() compares again.
    std::uint64_t key = static_cast<std::uint64_t>(tag.id) * 0x9E3779B97F4A7C15ULL;
    const CaseInsensitiveHash hash;
    for (auto attribute = tag.attributes.begin(); attribute != tag.attributes.end(); ++attribute) {
        // A repeated name is skipped, as in sameAttributes(); counting it would give a different
        // key to a tag that compares as equal.
        const bool first =
            std::none_of(tag.attributes.begin(), attribute, [&](const TagAttribute &earlier) {
                return EqualIgnoringAsciiCase(earlier.name, attribute->name);
            });
        if (!first)
            continue;
        std::string value;
        // A value without an ampersand decodes to itself, so the decoding can be spared.
        if (attribute->value.find('&') == std::string_view::npos) {
            value = attribute->value;
        } else {
            for (const char32_t code :
                 DecodeCharacterReferences(attribute->value, ReferenceContext::AttributeValue))
                AppendUtf8(value, code);
        }
        // Summed, so that the order of the attributes does not count.
        key += (hash(attribute->name) * 31) ^ std::hash<std::string>()(value);
    }
    return key;
}

void OpenElements::pushMarker()
{
    FormattingEntry marker;
    marker.marker = true;
    m_formatting.push_back(std::move(marker));
    // m_level describes the entries after the last marker, so it is put aside and a fresh one
    // begins. clearFormattingToMarker() brings it back; m_outerLevels thus has one level for each
    // marker in the list.
    m_outerLevels.push_back(std::move(m_level));
    m_level = MarkerLevel();
}

void OpenElements::clearFormattingToMarker()
{
    while (!m_formatting.empty()) {
        // The entry is moved out before pop_back(), because its element and marker flag are still
        // needed.
        const FormattingEntry entry = std::move(m_formatting.back());
        m_formatting.pop_back();
        // An element that stays open must lose its link, or its pop() would later write to a place
        // in the list that is gone or belongs to another entry.
        if (entry.element != None)
            m_stack[entry.element].formatting = None;
        if (entry.marker) {
            m_level = std::move(m_outerLevels.back());
            m_outerLevels.pop_back();
            return;
        }
    }
    // There was no marker: the list is empty now, and so are the counts.
    m_level = MarkerLevel();
}

void OpenElements::removeFormattingEntry(Position entry)
{
    // The entry has to lie after the last marker, since the counts of the current level are
    // changed. The reference is valid until erase(), so everything read through it comes before.
    const FormattingEntry &removed = m_formatting[entry];
    if (removed.element != None)
        m_stack[removed.element].formatting = None;
    --m_level.counts[static_cast<std::size_t>(removed.id)];
    --m_level.equal[removed.key];
    m_level.lastStale = true;
    m_formatting.erase(m_formatting.begin() + entry);
    // Entries behind the gap moved down by one, and their elements must be told: after removing 2
    // from five entries, those at 3 and 4 are at 2 and 3.
    for (Position later = entry; later < m_formatting.size(); ++later) {
        if (m_formatting[later].element != None)
            m_stack[m_formatting[later].element].formatting = later;
    }
}

// The last entry of the tag after the last marker, kept per tag while entries are only added;
// after an entry left the middle of the list, one walk finds them all again.
OpenElements::Position OpenElements::lastFormattingAfterMarker(TagId id)
{
    // The counts answer the common case of no such entry without a walk, even while the positions
    // are stale.
    if (!isFormatting(id) || m_level.counts[static_cast<std::size_t>(id)] == 0)
        return None;
    if (m_level.lastStale) {
        m_level.last.fill(None);
        for (auto entry = static_cast<Position>(m_formatting.size()); entry-- > 0;) {
            const FormattingEntry &candidate = m_formatting[entry];
            if (candidate.marker)
                break;
            Position &last = m_level.last[static_cast<std::size_t>(candidate.id)];
            // The walk goes backwards, so the first entry met of a tag is its last one and must
            // not be overwritten by earlier ones.
            if (last == None)
                last = entry;
        }
        m_level.lastStale = false;
    }
    return m_level.last[static_cast<std::size_t>(id)];
}

void OpenElements::reconstructFormatting()
{
    // If the last entry is a marker or its element is open, there is nothing to reopen, and older
    // entries are not looked at.
    if (m_formatting.empty() || m_formatting.back().marker || m_formatting.back().element != None)
        return;
    // Goes back to the first entry of the closed run at the end of the list. With b open and i and
    // u closed, it moves from u to i and stops behind b; the loop below then opens i and u in that
    // order.
    auto entry = static_cast<Position>(m_formatting.size() - 1);
    while (entry > 0 && !m_formatting[entry - 1].marker && m_formatting[entry - 1].element == None)
        --entry;
    for (; entry < m_formatting.size(); ++entry) {
        Element element;
        element.id = m_formatting[entry].id;
        element.name = m_formatting[entry].name;
        // Links the new element to the entry that is already there, so pushElement() marks the
        // entry as open and no second entry is made.
        element.formatting = entry;
        pushElement(element);
    }
}

// The adoption agency algorithm, for the stack and the list: nodes are not built, so cloning
// an element keeps its entry where it is. False when the token is to be handled as "any other
// end tag".
bool OpenElements::adoptionAgency(const StartTag &tag)
{
    // The current element lost its entry earlier, for instance to the limit of three equal
    // entries, so it can simply be closed. Reads just the id of the tag, which is why a start tag
    // may be passed in as well.
    if (isCurrent(tag.id) && current().formatting == None) {
        pop();
        return true;
    }
    constexpr int OuterLoopLimit = 8;
    constexpr int InnerLoopKeep = 3;
    // Each round moves the formatting element past one special element above it; the work ends
    // when no special element is left above it.
    for (int outer = 0; outer < OuterLoopLimit; ++outer) {
        const Position entry = lastFormattingAfterMarker(tag.id);
        if (entry == None)
            return false;
        const Position formatting = m_formatting[entry].element;
        // The entry is left from an element that has been closed already, so the entry alone is
        // removed.
        if (formatting == None) {
            removeFormattingEntry(entry);
            return true;
        }
        const Position boundary = m_nearestKind[DefaultScope];
        // A boundary lies above the element, so the end tag has no effect: in <b><table></b> the b
        // keeps both its place on the stack and its entry.
        if (boundary != None && formatting < boundary)
            return true;
        // The furthest block is the first special element above the formatting element, the one
        // nearest to it on the stack.
        Position furthest = formatting + 1;
        while (furthest < m_stack.size() && !(m_stack[furthest].kinds & (1U << Special)))
            ++furthest;
        // Nothing special in between: the element and what is above it close. In <b><i></b> the i
        // is popped too, but its entry remains and the next text opens it again.
        if (furthest == m_stack.size()) {
            popTo(formatting);
            removeFormattingEntry(entry);
            return true;
        }
        // The inner loop, from the furthest block up to the formatting element: elements
        // with an entry are cloned in place (those past the third lose their entry first),
        // the others leave the stack. The bookmark follows the first clone.
        std::vector<Element> kept;
        Position bookmark = entry;
        int inner = 0;
        std::vector<Position> dropEntries;
        for (Position node = furthest; node-- > formatting + 1;) {
            // Elements without an entry are counted as well, so one of them can use up one of the
            // three places.
            ++inner;
            Element element = m_stack[node];
            // The copy still has its old place in the list. Entries are not removed inside this
            // loop, as that would shift the places held by the other copies.
            if (inner > InnerLoopKeep && element.formatting != None) {
                dropEntries.push_back(element.formatting);
                continue;
            }
            if (element.formatting == None)
                continue;
            // The first element kept is the one next to the furthest block; the entry of the
            // formatting element will be placed right behind its entry.
            if (kept.empty())
                bookmark = element.formatting + 1;
            kept.push_back(element);
        }
        // The loop went from the top downwards, and the elements have to be pushed from the bottom
        // upwards.
        std::reverse(kept.begin(), kept.end());
        // All copies are taken before popTo() empties this part of the stack. The pushes below
        // then give the new order: the kept elements, the furthest block, the formatting element,
        // the rest. For </b>, a stack of b, i, div becomes i, div, b.
        std::vector<Element> above(m_stack.begin() + furthest, m_stack.end());
        Element moved = m_stack[formatting];
        popTo(formatting);
        for (const Element &element : kept)
            pushElement(element);
        pushElement(above.front());
        pushElement(moved);
        for (auto element = above.begin() + 1; element != above.end(); ++element)
            pushElement(*element);
        // The entries past the third go, and the formatting element's entry moves to the
        // bookmark.
        std::sort(dropEntries.begin(), dropEntries.end(), std::greater<>());
        // Removing the highest place first keeps the remaining, lower ones valid. The bookmark is
        // a place in the same list and moves down for an entry removed before it.
        for (const Position drop : dropEntries) {
            if (drop < bookmark)
                --bookmark;
            removeFormattingEntry(drop);
        }
        // The place of the formatting element's entry after the removals: if it was at 5 and the
        // entries at 2 and 7 went, it is now at 4.
        const Position from =
            entry -
            static_cast<Position>(std::count_if(dropEntries.begin(), dropEntries.end(),
                                                [entry](Position drop) { return drop < entry; }));
        // A bookmark equal to from or from + 1 means the entry stands in the right place already.
        if (bookmark > from + 1 || bookmark < from) {
            FormattingEntry record = std::move(m_formatting[from]);
            // Taking the entry out moves the places behind it down by one: from 1 to a bookmark of
            // 4, the entry is inserted at 3.
            const Position target = bookmark > from ? bookmark - 1 : bookmark;
            m_formatting.erase(m_formatting.begin() + from);
            m_formatting.insert(m_formatting.begin() + target, std::move(record));
            m_level.lastStale = true;
            // Just the entries between the old and the new place have shifted, so just their
            // elements need new links.
            const Position low = std::min(from, target);
            const Position high = std::max(from, target);
            for (Position later = low; later <= high; ++later) {
                if (m_formatting[later].element != None)
                    m_stack[m_formatting[later].element].formatting = later;
            }
        }
    }
    // The limit of rounds is reached: the token counts as handled, and what is still open stays
    // open.
    return true;
}

// "Any other end tag" in body: the nearest HTML element of that name closes, unless a special
// element stands before it.
void OpenElements::anyOtherEndTag(const StartTag &tag)
{
    Position found = None;
    // Known names are looked up by id, the others by name in the chain of HTML elements, as
    // TagId::Other stands for many different names.
    if (tag.id != TagId::Other) {
        found = nearest(static_cast<std::size_t>(tag.id));
    } else if (const auto chain = m_nearestOtherHtml.find(tag.name);
               chain != m_nearestOtherHtml.end()) {
        found = chain->second;
    }
    // Special foreign elements count too, so an HTML end tag inside an SVG foreignObject closes
    // nothing outside it. The comparison is strict, because the element found may itself be
    // special.
    const Position special = m_nearestKind[Special];
    if (found == None || (special != None && special > found))
        return;
    generateImpliedEndTags(m_stack[found].id);
    popTo(found);
}

// --- The dispatcher ----------------------------------------------------------------------

TextState OpenElements::startTag(StartTag &tag)
{
    // The defaults for a tag that is inserted as an HTML element. push() corrects the namespace,
    // and a handler that drops the tag or merges it into an existing element changes the owner, so
    // both are to be read after this call.
    tag.ns = Namespace::Html;
    tag.owner = AttributeOwner::NewElement;
    return dispatchStart(tag);
}

void OpenElements::endTag(const StartTag &tag)
{
    // Integration points are not asked about here, unlike for start tags and text: with
    // foreignObject itself on top, its own end tag has to be found by foreignEndTag().
    if (m_stack.empty() || current().ns == Namespace::Html)
        endIn(m_mode, tag);
    else
        foreignEndTag(tag);
}

void OpenElements::text(std::string_view run)
{
    // At an integration point text is read by the insertion mode, so it can reopen formatting
    // elements inside the svg or math element.
    const bool atIntegrationPoint =
        !m_stack.empty() &&
        (current().htmlIntegrationPoint ||
         (current().ns == Namespace::MathMl && isMathTextIntegrationPoint(current().id)));
    if (inForeignElement() && !atIntegrationPoint) {
        // foreign content: characters are inserted as they are
        if (m_framesetOk && hasNonWhitespace(run))
            m_framesetOk = false;
        return;
    }
    textIn(m_mode, run);
}

void OpenElements::textIn(Mode mode, std::string_view run)
{
    switch (mode) {
    case Mode::Initial:
    case Mode::BeforeHtml:
    case Mode::BeforeHead:
    case Mode::InHead:
    case Mode::AfterHead:
        // Whitespace before the body is kept where it is; other text opens the body.
        if (!hasNonWhitespace(run))
            return;
        // Nothing is open yet in the first two modes, whereas in InHead the head is and must
        // close. A head that was skipped is not pushed just to be popped again; m_headSeen records
        // it for resetInsertionMode().
        if (m_stack.empty())
            pushHtml(TagId::Html, "html");
        if (isCurrent(TagId::Head))
            pop();
        m_headSeen = true;
        pushHtml(TagId::Body, "body");
        m_mode = Mode::InBody;
        textInBody(run);
        return;
    case Mode::InTable:
    case Mode::InTableBody:
    case Mode::InRow:
        // in table text: only text that is not whitespace is foster parented through "in body"
        if (isCurrent(TagId::Table) || isCurrent(TagId::Tbody) || isCurrent(TagId::Template) ||
            isCurrent(TagId::Tfoot) || isCurrent(TagId::Thead) || isCurrent(TagId::Tr)) {
            // White space between table parts does not reopen formatting elements and does not
            // touch m_framesetOk.
            if (hasNonWhitespace(run))
                textInBody(run);
            return;
        }
        textInBody(run);
        return;
    case Mode::InColumnGroup:
        if (!hasNonWhitespace(run) || !isCurrent(TagId::Colgroup))
            return;
        // Text ends the column group, and the table mode then decides about the same run. White
        // space was dropped above, as was text whose current element is no colgroup, which happens
        // in a template.
        pop();
        m_mode = Mode::InTable;
        textIn(m_mode, run);
        return;
    case Mode::AfterBody:
    case Mode::AfterAfterBody:
        // White space after the body is still read by the body rules but leaves the mode as it is;
        // other text reopens the body.
        if (hasNonWhitespace(run))
            m_mode = Mode::InBody;
        textInBody(run);
        return;
    case Mode::InFrameset:
    case Mode::AfterFrameset:
    case Mode::AfterAfterFrameset:
    case Mode::Text:
        return;
    case Mode::InBody:
    case Mode::InCaption:
    case Mode::InCell:
    case Mode::InTemplate:
        textInBody(run);
        return;
    }
}

// "in body" characters: any but NUL reconstruct the formatting elements; any but whitespace
// end the chance of a frameset.
void OpenElements::textInBody(std::string_view run)
{
    // A run of nothing but NULs is dropped by the parser and so must not reopen formatting
    // elements.
    if (run.find_first_not_of('\0') == std::string_view::npos)
        return;
    reconstructFormatting();
    if (m_framesetOk && hasNonWhitespace(run))
        m_framesetOk = false;
}

void OpenElements::doctype(std::string_view body)
{
    // A doctype counts just as the first thing of the page; a later one changes nothing.
    if (m_mode != Mode::Initial)
        return;
    // initial insertion mode: a page without a doctype, or with another name than html, is
    // read in quirks mode. Quirky public identifiers are not told apart: the mode only
    // decides whether a table closes an open p, which moves no tag into another namespace.
    const std::size_t nameBegin = body.find_first_not_of(" \t\n\f\r");
    const std::size_t nameEnd = nameBegin == std::string_view::npos
                                    ? nameBegin
                                    : body.find_first_of(" \t\n\f\r", nameBegin);
    // The test for npos comes first because substr() throws for a start past the end. A missing
    // nameEnd is harmless, as the length is cut to what is there. In " html PUBLIC" the name runs
    // from 1 to 5.
    m_quirks = nameBegin == std::string_view::npos ||
               !EqualIgnoringAsciiCase(body.substr(nameBegin, nameEnd - nameBegin), "html");
    m_mode = Mode::BeforeHtml;
}

bool OpenElements::inForeignElement() const
{
    return !m_stack.empty() && current().ns != Namespace::Html;
}

// The tree construction dispatcher: the insertion mode decides unless the current node is
// foreign and no integration point lets the token through.
bool OpenElements::usesInsertionMode(const StartTag &tag) const
{
    if (m_stack.empty() || current().ns == Namespace::Html || current().htmlIntegrationPoint)
        return true;
    // mglyph and malignmark stay MathML elements even inside a text integration point.
    if (current().ns == Namespace::MathMl && isMathTextIntegrationPoint(current().id))
        return tag.id != TagId::Mglyph && tag.id != TagId::Malignmark;
    // An svg directly in annotation-xml is read by the insertion mode, so that it enters the SVG
    // namespace instead of inheriting MathML.
    return current().ns == Namespace::MathMl && current().id == TagId::AnnotationXml &&
           tag.id == TagId::Svg;
}

TextState OpenElements::dispatchStart(StartTag &tag)
{
    return usesInsertionMode(tag) ? startIn(m_mode, tag) : foreignStartTag(tag);
}

// The rules for parsing tokens in foreign content.
TextState OpenElements::foreignStartTag(StartTag &tag)
{
    // After the pops the current element is HTML or an integration point, and no tag that breaks
    // out is mglyph or malignmark, so the second dispatch takes the insertion mode and cannot come
    // back here.
    if (breaksOutOfForeignContent(tag)) {
        leaveForeignContent();
        return dispatchStart(tag);
    }
    // A child takes the namespace of its parent. The slash of a self-closing tag closes the
    // element here, whereas HTML elements ignore it.
    push(tag, current().ns);
    if (tag.selfClosing)
        pop();
    // No raw text in foreign content: what follows <svg><style> is read as markup, unlike in an
    // HTML style.
    return TextState::Data;
}

void OpenElements::foreignEndTag(const StartTag &tag)
{
    // These two end tags stand for HTML elements even without a start tag, so they leave the svg
    // or math element first.
    if (tag.id == TagId::Br || tag.id == TagId::P) {
        leaveForeignContent();
        endIn(m_mode, tag);
        return;
    }
    Position found = None;
    if (tag.id != TagId::Other) {
        found = m_nearestForeignKey[static_cast<std::size_t>(tag.id)];
    } else if (const auto chain = m_nearestOtherForeign.find(tag.name);
               chain != m_nearestOtherForeign.end()) {
        found = chain->second;
    }
    // The match must lie above the nearest HTML element. With html, body, svg and g at 0 to 3,
    // </svg> finds 2 above 1 and pops both; </div> finds nothing and goes to the insertion mode.
    const Position html = m_nearestKind[HtmlNamespace];
    if (found != None && (html == None || found > html))
        popTo(found);
    else
        endIn(m_mode, tag);
}

TextState OpenElements::pushRawText(StartTag &tag, TextState state)
{
    push(tag);
    // One saved mode is enough, because start tags open nothing in Text mode. The end tag restores
    // it in endIn().
    m_originalMode = m_mode;
    m_mode = Mode::Text;
    return state;
}

// --- The insertion modes ---------------------------------------------------------------------

TextState OpenElements::startIn(Mode mode, StartTag &tag)
{
    // Handlers change m_mode and call this again with the same tag, so one tag can pass through
    // several modes. A td right after <table> gets a tbody in InTable, a tr in InTableBody and is
    // itself pushed in InRow.
    switch (mode) {
    case Mode::Initial: // without a doctype: quirks mode, as m_quirks starts
    case Mode::BeforeHtml:
        // before html insertion mode
        return insertOrImply(tag, TagId::Html, "html", Mode::BeforeHead);
    case Mode::BeforeHead:
        // before head insertion mode
        if (tag.id == TagId::Html)
            return startInBody(tag);
        // Set for a written and an implied head alike.
        m_headSeen = true;
        return insertOrImply(tag, TagId::Head, "head", Mode::InHead);
    case Mode::InHead:
        // in head insertion mode
        if (tag.id == TagId::Html)
            return startInBody(tag);
        if (tag.id == TagId::Head) {
            // A second head opens nothing. The owner None says that its attributes belong to no
            // element.
            tag.owner = AttributeOwner::None;
            return TextState::Data;
        }
        if (isHeadContent(tag.id))
            return startInHead(tag);
        // A tag that does not belong in the head closes it and is then read again behind it.
        if (isCurrent(TagId::Head))
            pop();
        m_mode = Mode::AfterHead;
        return startIn(m_mode, tag);
    case Mode::AfterHead:
        // after head insertion mode; head content goes into the head element, which the
        // parser opens again for it: its place on the stack changes no rule here.
        if (tag.id == TagId::Html)
            return startInBody(tag);
        if (tag.id == TagId::Body || tag.id == TagId::Frameset) {
            push(tag);
            // A written body rules out a frameset. The body implied further down leaves
            // m_framesetOk as it is, so a frameset can still replace it.
            m_framesetOk = false;
            m_mode = tag.id == TagId::Body ? Mode::InBody : Mode::InFrameset;
            return TextState::Data;
        }
        if (isHeadContent(tag.id))
            return startInHead(tag);
        if (tag.id == TagId::Head) {
            tag.owner = AttributeOwner::None;
            return TextState::Data;
        }
        pushHtml(TagId::Body, "body");
        m_mode = Mode::InBody;
        return startIn(m_mode, tag);
    case Mode::InBody:
        return startInBody(tag);
    case Mode::Text:
        return TextState::Data;
    case Mode::InTable:
        return startInTable(tag);
    case Mode::InCaption:
        // in caption insertion mode
        if (isAnyOf(tag.id, {TagId::Caption, TagId::Col, TagId::Colgroup, TagId::Tbody, TagId::Td,
                             TagId::Tfoot, TagId::Th, TagId::Thead, TagId::Tr})) {
            // No caption is open in this table, as can happen in a template, so the tag is
            // dropped.
            if (!inScope(static_cast<std::size_t>(TagId::Caption), TableScope)) {
                tag.owner = AttributeOwner::None;
                return TextState::Data;
            }
            closeCaption();
            return startIn(m_mode, tag);
        }
        return startInBody(tag);
    case Mode::InColumnGroup:
        // in column group insertion mode
        if (tag.id == TagId::Html)
            return startInBody(tag);
        if (tag.id == TagId::Col) {
            // Pushing and popping at once still records the namespace in the tag, which is all a
            // void element needs.
            push(tag);
            pop();
            return TextState::Data;
        }
        if (tag.id == TagId::Template)
            return startInHead(tag);
        // The current element is then a template whose mode was chosen by a col; there is no
        // column group to close.
        if (!isCurrent(TagId::Colgroup)) {
            tag.owner = AttributeOwner::None;
            return TextState::Data;
        }
        pop();
        m_mode = Mode::InTable;
        return startIn(m_mode, tag);
    case Mode::InTableBody:
    case Mode::InRow:
    case Mode::InCell:
        return startInTableParts(mode, tag);
    case Mode::InTemplate:
        return startInTemplate(tag);
    case Mode::AfterBody:
    case Mode::AfterAfterBody:
        // after body and after after body insertion modes: a start tag reopens the body
        if (tag.id == TagId::Html)
            return startInBody(tag);
        m_mode = Mode::InBody;
        return startInBody(tag);
    case Mode::InFrameset:
    case Mode::AfterFrameset:
    case Mode::AfterAfterFrameset:
        return startInFrameset(mode, tag);
    }
    return TextState::Data;
}

// Switches to \a next and inserts the element of \a tag when it is \a id; otherwise inserts the
// element \a id implies and reprocesses the tag.
TextState OpenElements::insertOrImply(StartTag &tag, TagId id, std::string_view name, Mode next)
{
    // The mode is changed before the tag is read again, otherwise startIn() would come back here
    // with the same mode.
    m_mode = next;
    if (tag.id == id) {
        push(tag);
        return TextState::Data;
    }
    pushHtml(id, name);
    return startIn(m_mode, tag);
}

bool OpenElements::isHeadContent(TagId id)
{
    return isAnyOf(id, {TagId::Base, TagId::Basefont, TagId::Bgsound, TagId::Link, TagId::Meta,
                        TagId::Noframes, TagId::Script, TagId::Style, TagId::Template, TagId::Title,
                        TagId::Noscript});
}

// "in head" for the elements that belong there; noscript as a parser with scripting reads it.
TextState OpenElements::startInHead(StartTag &tag)
{
    // The state returned tells how the text after the tag is to be read: references still count in
    // Rcdata but not in Rawtext, and markup in either ends at the matching end tag.
    switch (tag.id) {
    case TagId::Title:
        return pushRawText(tag, TextState::Rcdata);
    case TagId::Noscript:
    case TagId::Noframes:
    case TagId::Style:
        return pushRawText(tag, TextState::Rawtext);
    case TagId::Script:
        return pushRawText(tag, TextState::ScriptData);
    case TagId::Template:
        push(tag);
        // The marker keeps formatting elements from outside the template from being opened again
        // inside it.
        pushMarker();
        m_framesetOk = false;
        m_mode = Mode::InTemplate;
        // A provisional mode: startInTemplate() replaces it when the first start tag shows what
        // the contents are.
        m_templateModes.push_back(Mode::InTemplate);
        return TextState::Data;
    default: // base, basefont, bgsound, link, meta
        push(tag);
        pop();
        return TextState::Data;
    }
}

void OpenElements::endTemplate()
{
    // A stray </template> must stop here, since the steps below would clear formatting entries and
    // a mode that are not its own.
    if (!hasTemplate())
        return;
    generateAllImpliedEndTagsThoroughly();
    popUntil(TagId::Template);
    clearFormattingToMarker();
    // Removed before the reset, which reads the last mode on this stack for an enclosing template.
    if (!m_templateModes.empty())
        m_templateModes.pop_back();
    resetInsertionMode();
}

TextState OpenElements::startInBody(StartTag &tag)
{
    const auto ignore = [&tag] {
        tag.owner = AttributeOwner::None;
        return TextState::Data;
    };
    if (tag.id == TagId::Image)
        tag.id = TagId::Img; // "in body" reads image as img
    if (isBlockContainer(tag.id) || tag.id == TagId::P) {
        closeParagraphInButtonScope();
        push(tag);
        return TextState::Data;
    }
    switch (tag.id) {
    case TagId::Html:
        // No element is pushed: the attributes go to the html element that exists, or nowhere when
        // a template is open.
        tag.owner = hasTemplate() ? AttributeOwner::None : AttributeOwner::HtmlElement;
        return TextState::Data;
    case TagId::Base:
    case TagId::Basefont:
    case TagId::Bgsound:
    case TagId::Link:
    case TagId::Meta:
    case TagId::Noframes:
    case TagId::Script:
    case TagId::Style:
    case TagId::Template:
    case TagId::Title:
        return startInHead(tag);
    case TagId::Body:
        // The body, if there is one, stands directly above html at position 1. Without it there is
        // no element that could take the attributes.
        if (m_stack.size() < 2 || m_stack[1].id != TagId::Body || hasTemplate())
            return ignore();
        m_framesetOk = false;
        tag.owner = AttributeOwner::BodyElement;
        return TextState::Data;
    case TagId::Frameset:
        if (m_stack.size() < 2 || m_stack[1].id != TagId::Body || !m_framesetOk)
            return ignore();
        // Leaves html alone on the stack; the body and all it holds give way to the frameset.
        popTo(1);
        push(tag);
        m_mode = Mode::InFrameset;
        return TextState::Data;
    case TagId::H1:
    case TagId::H2:
    case TagId::H3:
    case TagId::H4:
    case TagId::H5:
    case TagId::H6:
        closeParagraphInButtonScope();
        // Just the current element is looked at: <h1><h2> closes the h1, <h1><span><h2> does not.
        if (!m_stack.empty() && current().ns == Namespace::Html && isHeading(current().id))
            pop();
        push(tag);
        return TextState::Data;
    case TagId::Pre:
    case TagId::Listing:
        closeParagraphInButtonScope();
        push(tag);
        m_framesetOk = false;
        return TextState::Data;
    case TagId::Form:
        // Forms do not nest outside templates, so the inner tag is dropped.
        if (m_formOpen && !hasTemplate())
            return ignore();
        {
            const bool pointed = !hasTemplate();
            closeParagraphInButtonScope();
            push(tag);
            if (pointed) {
                m_formOpen = true;
                // m_formOpen and m_form differ on purpose in the code's logic: popping the element
                // clears m_form, but m_formOpen stays set until a </form>. A form in a template
                // touches neither.
                m_stack.back().formPointer = true;
                m_form = static_cast<Position>(m_stack.size() - 1);
            }
            return TextState::Data;
        }
    case TagId::Li:
    case TagId::Dd:
    case TagId::Dt:
        // The open item goes first, and a p inside it with it; what closeParagraphInButtonScope()
        // may still find is a p outside the list item.
        closeListItem(tag.id);
        closeParagraphInButtonScope();
        push(tag);
        return TextState::Data;
    case TagId::Plaintext:
        closeParagraphInButtonScope();
        push(tag);
        return TextState::Plaintext;
    case TagId::Button:
        // Buttons do not nest: an open one is closed together with what it holds.
        if (inScope(static_cast<std::size_t>(TagId::Button), DefaultScope)) {
            generateImpliedEndTags();
            popUntil(TagId::Button);
        }
        reconstructFormatting();
        push(tag);
        m_framesetOk = false;
        return TextState::Data;
    case TagId::A:
        // An open a ends when another begins. adoptionAgency() usually does that, but it gives up
        // at a scope boundary: in <a><table><a> the first a is still there, so its entry is
        // removed and the element is taken out from under the table.
        if (lastFormattingAfterMarker(TagId::A) != None) {
            adoptionAgency(tag);
            if (const Position entry = lastFormattingAfterMarker(TagId::A); entry != None) {
                // Read before the entry is removed, because the position is lost with it.
                const Position element = m_formatting[entry].element;
                removeFormattingEntry(entry);
                if (element != None)
                    eraseAt(element);
            }
        }
        reconstructFormatting();
        push(tag);
        pushFormatting(tag);
        return TextState::Data;
    case TagId::B:
    case TagId::Big:
    case TagId::Code:
    case TagId::Em:
    case TagId::Font:
    case TagId::I:
    case TagId::S:
    case TagId::Small:
    case TagId::Strike:
    case TagId::Strong:
    case TagId::Tt:
    case TagId::U:
        // The order matters: reopened elements have to lie below the new one, and pushFormatting()
        // links its entry to the top of the stack.
        reconstructFormatting();
        push(tag);
        pushFormatting(tag);
        return TextState::Data;
    case TagId::Nobr:
        reconstructFormatting();
        if (inScope(static_cast<std::size_t>(TagId::Nobr), DefaultScope)) {
            adoptionAgency(tag);
            // adoptionAgency() may have closed other formatting elements along with the nobr, and
            // these must be open again before the new one is pushed.
            reconstructFormatting();
        }
        push(tag);
        pushFormatting(tag);
        return TextState::Data;
    case TagId::Applet:
    case TagId::Marquee:
    case TagId::Object:
        reconstructFormatting();
        push(tag);
        // Entries made inside the element are separated from those outside until its end tag
        // clears them.
        pushMarker();
        m_framesetOk = false;
        return TextState::Data;
    case TagId::Table:
        // In quirks mode the table stays inside an open p.
        if (!m_quirks)
            closeParagraphInButtonScope();
        push(tag);
        m_framesetOk = false;
        m_mode = Mode::InTable;
        return TextState::Data;
    case TagId::Input:
    case TagId::Keygen:
    case TagId::Area:
    case TagId::Br:
    case TagId::Embed:
    case TagId::Img:
    case TagId::Wbr:
        if (tag.id == TagId::Keygen || tag.id == TagId::Input)
            closeSelect();
        reconstructFormatting();
        push(tag);
        pop();
        // A hidden input shows nothing and leaves the chance of a frameset; the other tags of this
        // group end it.
        if (tag.id != TagId::Input || !isHiddenInput(tag))
            m_framesetOk = false;
        return TextState::Data;
    case TagId::Param:
    case TagId::Source:
    case TagId::Track:
        push(tag);
        pop();
        return TextState::Data;
    case TagId::Hr:
        closeParagraphInButtonScope();
        // Inside a select an hr closes an open option and optgroup first.
        if (inScope(static_cast<std::size_t>(TagId::Select), DefaultScope))
            generateImpliedEndTags();
        push(tag);
        pop();
        m_framesetOk = false;
        return TextState::Data;
    case TagId::Textarea:
        closeSelect();
        m_framesetOk = false;
        return pushRawText(tag, TextState::Rcdata);
    case TagId::Xmp:
        closeParagraphInButtonScope();
        reconstructFormatting();
        m_framesetOk = false;
        return pushRawText(tag, TextState::Rawtext);
    case TagId::Iframe:
        m_framesetOk = false;
        return pushRawText(tag, TextState::Rawtext);
    case TagId::Noembed:
    case TagId::Noscript:
        return pushRawText(tag, TextState::Rawtext);
    case TagId::Select:
        if (inScope(static_cast<std::size_t>(TagId::Select), DefaultScope)) {
            // A select tag inside a select acts like its end tag and opens nothing itself.
            popUntil(TagId::Select);
            return ignore();
        }
        reconstructFormatting();
        push(tag);
        m_framesetOk = false;
        return TextState::Data;
    case TagId::Option:
    case TagId::Optgroup:
        // In a select an option closes the option before it but stays in its optgroup, while an
        // optgroup closes both. Outside a select an option is closed just when it is the current
        // element.
        if (inScope(static_cast<std::size_t>(TagId::Select), DefaultScope))
            generateImpliedEndTags(tag.id == TagId::Option ? TagId::Optgroup : TagId::Other);
        else if (isCurrent(TagId::Option))
            pop();
        reconstructFormatting();
        push(tag);
        return TextState::Data;
    case TagId::Rb:
    case TagId::Rtc:
    case TagId::Rp:
    case TagId::Rt:
        // rp and rt may stand inside an open rtc and so keep it; rb and rtc close it.
        if (inScope(static_cast<std::size_t>(TagId::Ruby), DefaultScope))
            generateImpliedEndTags(tag.id == TagId::Rp || tag.id == TagId::Rt ? TagId::Rtc
                                                                              : TagId::Other);
        push(tag);
        return TextState::Data;
    case TagId::Math:
    case TagId::Svg:
        reconstructFormatting();
        // The one place where an element enters a foreign namespace from HTML; its descendants
        // inherit it in foreignStartTag().
        push(tag, tag.id == TagId::Math ? Namespace::MathMl : Namespace::Svg);
        if (tag.selfClosing)
            pop();
        return TextState::Data;
    case TagId::Caption:
    case TagId::Col:
    case TagId::Colgroup:
    case TagId::Frame:
    case TagId::Head:
    case TagId::Tbody:
    case TagId::Td:
    case TagId::Tfoot:
    case TagId::Th:
    case TagId::Thead:
    case TagId::Tr:
        // Table parts, frame and head have no meaning here and are dropped, but their contents are
        // still read.
        return ignore();
    default:
        // Unknown and ordinary inline elements come here. They are pushed without a formatting
        // entry, so they are not opened again once closed.
        reconstructFormatting();
        push(tag);
        return TextState::Data;
    }
}

// A select open in scope closes before an element that cannot stand in it.
void OpenElements::closeSelect()
{
    if (inScope(static_cast<std::size_t>(TagId::Select), DefaultScope))
        popUntil(TagId::Select);
}

// "li", "dd", "dt" in body: an open list item of the same kind closes first, unless a special
// element other than address, div and p stands in between.
void OpenElements::closeListItem(TagId id)
{
    m_framesetOk = false;
    // dd and dt close each other, hence the group; an li closes an li alone.
    const Position found =
        id == TagId::Li ? nearest(static_cast<std::size_t>(TagId::Li)) : nearest(DdDt);
    const Position boundary = m_nearestKind[SpecialButAddressDivP];
    // The list item is a boundary of this kind itself, so equal positions must pass.
    if (found == None || (boundary != None && boundary > found))
        return;
    generateImpliedEndTags(m_stack[found].id);
    popTo(found);
}

void OpenElements::closeCaption()
{
    // The caller has checked that a caption is in table scope. The marker cleared is the one
    // startInTable() pushed for it.
    generateImpliedEndTags();
    popUntil(TagId::Caption);
    clearFormattingToMarker();
    m_mode = Mode::InTable;
}

TextState OpenElements::startInTable(StartTag &tag)
{
    // in table insertion mode; "anything else" goes through "in body" with foster parenting,
    // which moves nodes in the tree but pushes them on the stack as usual.
    const auto tableContext = {TagId::Table, TagId::Template, TagId::Html};
    switch (tag.id) {
    case TagId::Caption:
        // Closes what was left open inside the table, so that the new part lies directly above the
        // table on the stack.
        clearBackTo(tableContext);
        pushMarker();
        push(tag);
        m_mode = Mode::InCaption;
        return TextState::Data;
    case TagId::Colgroup:
    case TagId::Col:
        clearBackTo(tableContext);
        // A colgroup tag is pushed as it is; a col gets an implied colgroup and is read again in
        // the new mode.
        return insertOrImply(tag, TagId::Colgroup, "colgroup", Mode::InColumnGroup);
    case TagId::Tbody:
    case TagId::Tfoot:
    case TagId::Thead:
        clearBackTo(tableContext);
        push(tag);
        m_mode = Mode::InTableBody;
        return TextState::Data;
    case TagId::Td:
    case TagId::Th:
    case TagId::Tr:
        clearBackTo(tableContext);
        // Just the tbody is implied here. The tr before a td or th follows in InTableBody, when
        // the tag is read again.
        pushHtml(TagId::Tbody, "tbody");
        m_mode = Mode::InTableBody;
        return startIn(m_mode, tag);
    case TagId::Table:
        // A table tag directly in a table closes the open one and is read again behind it. The
        // owner is None for the early return and is set back before the tag gets its second
        // reading.
        tag.owner = AttributeOwner::None;
        if (!inScope(static_cast<std::size_t>(TagId::Table), TableScope))
            return TextState::Data;
        popUntil(TagId::Table);
        resetInsertionMode();
        tag.owner = AttributeOwner::NewElement;
        return startIn(m_mode, tag);
    case TagId::Style:
    case TagId::Script:
    case TagId::Template:
        return startInHead(tag);
    case TagId::Input:
        if (!isHiddenInput(tag))
            return startInBody(tag);
        // A hidden input does not reopen formatting elements, which it would if it went through
        // startInBody().
        push(tag);
        pop();
        return TextState::Data;
    case TagId::Form:
        if (hasTemplate() || m_formOpen) {
            tag.owner = AttributeOwner::None;
            return TextState::Data;
        }
        // The form is popped at once, so m_form stays None and just the flag remembers it. Until a
        // </form> clears the flag, further forms outside templates are dropped.
        m_formOpen = true;
        push(tag);
        pop();
        return TextState::Data;
    default:
        return startInBody(tag);
    }
}

TextState OpenElements::startInTableParts(Mode mode, StartTag &tag)
{
    const auto ignore = [&tag] {
        tag.owner = AttributeOwner::None;
        return TextState::Data;
    };
    const auto bodyContext = {TagId::Tbody, TagId::Tfoot, TagId::Thead, TagId::Template,
                              TagId::Html};
    const auto rowContext = {TagId::Tr, TagId::Template, TagId::Html};
    const bool tableStructure = isAnyOf(tag.id, {TagId::Caption, TagId::Col, TagId::Colgroup,
                                                 TagId::Tbody, TagId::Tfoot, TagId::Thead});
    if (mode == Mode::InTableBody) {
        // in table body insertion mode
        if (tag.id == TagId::Tr || tag.id == TagId::Td || tag.id == TagId::Th) {
            clearBackTo(bodyContext);
            // A tr tag becomes the row; a td or th gets an implied row and is read again in InRow.
            return insertOrImply(tag, TagId::Tr, "tr", Mode::InRow);
        }
        if (tableStructure) {
            // Any of tbody, thead and tfoot will do. None is in scope when the rows belong
            // directly to a template.
            if (!inScope(TableSection, TableScope))
                return ignore();
            clearBackTo(bodyContext);
            // clearBackTo() stopped at the section, so this closes the section itself.
            pop();
            m_mode = Mode::InTable;
            return startIn(m_mode, tag);
        }
        return startInTable(tag);
    }
    if (mode == Mode::InRow) {
        // in row insertion mode
        if (tag.id == TagId::Td || tag.id == TagId::Th) {
            clearBackTo(rowContext);
            push(tag);
            m_mode = Mode::InCell;
            // Formatting entries made in the cell end with it: closeCell() or the cell's end tag
            // clears back to this marker.
            pushMarker();
            return TextState::Data;
        }
        if (tableStructure || tag.id == TagId::Tr) {
            if (!inScope(static_cast<std::size_t>(TagId::Tr), TableScope))
                return ignore();
            clearBackTo(rowContext);
            pop();
            // One level is closed per reading: a tbody tag here closes the row, then the section
            // in InTableBody, and is inserted in InTable.
            m_mode = Mode::InTableBody;
            return startIn(m_mode, tag);
        }
        return startInTable(tag);
    }
    // in cell insertion mode
    if (tableStructure || isAnyOf(tag.id, {TagId::Td, TagId::Th, TagId::Tr})) {
        if (!inScope(Cell, TableScope))
            return ignore();
        // closeCell() sets the mode to InRow, where the tag either opens the next cell or closes
        // the row in its turn.
        closeCell();
        return startIn(m_mode, tag);
    }
    return startInBody(tag);
}

TextState OpenElements::startInTemplate(StartTag &tag)
{
    // in template insertion mode: the first start tag decides how the contents are read
    if (isHeadContent(tag.id) && tag.id != TagId::Noscript)
        return startInHead(tag);
    Mode next = Mode::InBody;
    if (isAnyOf(tag.id,
                {TagId::Caption, TagId::Colgroup, TagId::Tbody, TagId::Tfoot, TagId::Thead}))
        next = Mode::InTable;
    else if (tag.id == TagId::Col)
        next = Mode::InColumnGroup;
    else if (tag.id == TagId::Tr)
        next = Mode::InTableBody;
    else if (tag.id == TagId::Td || tag.id == TagId::Th)
        next = Mode::InRow;
    // Kept for resetInsertionMode(), so that after a table nested in the template is closed, the
    // contents are read on in the same mode.
    if (!m_templateModes.empty())
        m_templateModes.back() = next;
    m_mode = next;
    return startIn(m_mode, tag);
}

TextState OpenElements::startInFrameset(Mode mode, StartTag &tag)
{
    // in frameset, after frameset and after after frameset insertion modes: every other
    // start tag is dropped with its attributes
    if (tag.id == TagId::Html)
        return startInBody(tag);
    if (tag.id == TagId::Noframes)
        return startInHead(tag);
    // Framesets nest and stay on the stack; a frame is void and leaves at once.
    if (mode == Mode::InFrameset && (tag.id == TagId::Frameset || tag.id == TagId::Frame)) {
        push(tag);
        if (tag.id == TagId::Frame)
            pop();
        return TextState::Data;
    }
    tag.owner = AttributeOwner::None;
    return TextState::Data;
}

void OpenElements::endIn(Mode mode, const StartTag &tag)
{
    // These end tags open the structure that is missing, others are ignored before the body. A
    // lone </br> implies html, opens and closes a head, implies the body and is then read there.
    const bool impliesStructure =
        isAnyOf(tag.id, {TagId::Head, TagId::Body, TagId::Html, TagId::Br});
    switch (mode) {
    case Mode::Initial:
    case Mode::BeforeHtml:
        // before html insertion mode
        if (!impliesStructure)
            return;
        pushHtml(TagId::Html, "html");
        m_mode = Mode::BeforeHead;
        endIn(m_mode, tag);
        return;
    case Mode::BeforeHead:
        if (!impliesStructure)
            return;
        pushHtml(TagId::Head, "head");
        m_headSeen = true;
        m_mode = Mode::InHead;
        endIn(m_mode, tag);
        return;
    case Mode::InHead:
        if (tag.id == TagId::Template) {
            endTemplate();
            return;
        }
        if (!impliesStructure)
            return;
        if (isCurrent(TagId::Head))
            pop();
        m_mode = Mode::AfterHead;
        // </head> has done its work; the other three go on to open the body.
        if (tag.id != TagId::Head)
            endIn(m_mode, tag);
        return;
    case Mode::AfterHead:
        if (tag.id == TagId::Template) {
            endTemplate();
            return;
        }
        if (!impliesStructure || tag.id == TagId::Head)
            return;
        pushHtml(TagId::Body, "body");
        m_mode = Mode::InBody;
        endIn(m_mode, tag);
        return;
    case Mode::InBody:
        endInBody(tag);
        return;
    case Mode::Text:
        // text insertion mode: the element's end tag closes it
        pop();
        m_mode = m_originalMode;
        return;
    case Mode::InTable:
        endInTable(tag);
        return;
    case Mode::InCaption:
        if (tag.id == TagId::Caption || tag.id == TagId::Table) {
            if (!inScope(static_cast<std::size_t>(TagId::Caption), TableScope))
                return;
            closeCaption();
            // </table> closes the caption first and then, read again in InTable, the table.
            if (tag.id == TagId::Table)
                endIn(m_mode, tag);
            return;
        }
        if (isAnyOf(tag.id, {TagId::Body, TagId::Col, TagId::Colgroup, TagId::Html, TagId::Tbody,
                             TagId::Td, TagId::Tfoot, TagId::Th, TagId::Thead, TagId::Tr}))
            return;
        endInBody(tag);
        return;
    case Mode::InColumnGroup:
        if (tag.id == TagId::Template) {
            endTemplate();
            return;
        }
        // Either a col, which has no end tag, or a template on top; nothing is closed.
        if (tag.id == TagId::Col || !isCurrent(TagId::Colgroup))
            return;
        pop();
        m_mode = Mode::InTable;
        if (tag.id != TagId::Colgroup)
            endIn(m_mode, tag);
        return;
    case Mode::InTableBody:
    case Mode::InRow:
    case Mode::InCell:
        endInTableParts(mode, tag);
        return;
    case Mode::InTemplate:
        if (tag.id == TagId::Template)
            endTemplate();
        return;
    case Mode::AfterBody:
        if (tag.id == TagId::Html) {
            m_mode = Mode::AfterAfterBody;
            return;
        }
        // An end tag after the body is read as if the body were still open, which it is on the
        // stack.
        m_mode = Mode::InBody;
        endInBody(tag);
        return;
    case Mode::AfterAfterBody:
        m_mode = Mode::InBody;
        endInBody(tag);
        return;
    case Mode::InFrameset:
        // The size test keeps html from being popped when it is the sole element left.
        if (tag.id == TagId::Frameset && m_stack.size() > 1) {
            pop();
            // After an inner frameset closes, the outer one is current and the mode stays.
            if (!isCurrent(TagId::Frameset))
                m_mode = Mode::AfterFrameset;
        }
        return;
    case Mode::AfterFrameset:
        if (tag.id == TagId::Html)
            m_mode = Mode::AfterAfterFrameset;
        return;
    case Mode::AfterAfterFrameset:
        return;
    }
}

void OpenElements::endInBody(const StartTag &tag)
{
    // Closes the nearest element of the id when it is in scope, and says whether it did. An id
    // that is itself among the implied end tags, such as p, li, dd or dt, has to be passed as the
    // exception too; otherwise the element would go in the first step and popUntil() would close
    // an outer one.
    const auto closeInScope = [this](TagId id, Kind scope, TagId impliedExcept) {
        if (!inScope(static_cast<std::size_t>(id), scope))
            return false;
        generateImpliedEndTags(impliedExcept);
        popUntil(id);
        return true;
    };
    if (isBlockContainer(tag.id) ||
        isAnyOf(tag.id, {TagId::Button, TagId::Listing, TagId::Pre, TagId::Select})) {
        closeInScope(tag.id, DefaultScope, TagId::Other);
        return;
    }
    switch (tag.id) {
    case TagId::Template:
        endTemplate();
        return;
    case TagId::Body:
    case TagId::Html:
        if (!inScope(static_cast<std::size_t>(TagId::Body), DefaultScope))
            return;
        // Nothing is popped: the body and what is open in it remain on the stack, and later
        // content can go on in them.
        m_mode = tag.id == TagId::Body ? Mode::AfterBody : Mode::AfterAfterBody;
        return;
    case TagId::Form:
        endForm();
        return;
    case TagId::P:
        // without an open p, the parser opens one and closes it at once
        closeInScope(TagId::P, ButtonScope, TagId::P);
        return;
    case TagId::Li:
        closeInScope(TagId::Li, ListItemScope, TagId::Li);
        return;
    case TagId::Dd:
    case TagId::Dt:
        closeInScope(tag.id, DefaultScope, tag.id);
        return;
    case TagId::H1:
    case TagId::H2:
    case TagId::H3:
    case TagId::H4:
    case TagId::H5:
    case TagId::H6:
        // Headings match as a group, so </h2> closes an open h1.
        if (!inScope(Heading, DefaultScope))
            return;
        generateImpliedEndTags();
        popUntilGroup(Heading);
        return;
    case TagId::Applet:
    case TagId::Marquee:
    case TagId::Object:
        // The marker is cleared just when the element was closed. A stray </object> would
        // otherwise remove the entries of the surrounding cell or template.
        if (closeInScope(tag.id, DefaultScope, TagId::Other))
            clearFormattingToMarker();
        return;
    case TagId::Br:
        // read as a br start tag, which opens no element that stays
        reconstructFormatting();
        m_framesetOk = false;
        return;
    default:
        // adoptionAgency() returns false when the tag has no entry after the last marker; the end
        // tag is then matched by name like others.
        if (!isFormatting(tag.id) || !adoptionAgency(tag))
            anyOtherEndTag(tag);
        return;
    }
}

void OpenElements::endForm()
{
    // Forms in a template do not use the form pointer, so they are found by scope like other
    // elements.
    if (hasTemplate()) {
        if (!inScope(static_cast<std::size_t>(TagId::Form), DefaultScope))
            return;
        generateImpliedEndTags();
        popUntil(TagId::Form);
        return;
    }
    // Copied because m_form is cleared before the element is removed. The flag falls even when the
    // pointer is None, as after a form directly in a table.
    const Position node = m_form;
    m_formOpen = false;
    if (node == None)
        return;
    // If the form is out of scope it stays on the stack. Without clearing this flag, pushing it
    // again after a removal would make it the form pointer once more.
    m_stack[node].formPointer = false;
    m_form = None;
    const Position boundary = m_nearestKind[DefaultScope];
    if (boundary != None && boundary > node)
        return;
    generateImpliedEndTags();
    // Elements opened inside the form survive it: <form><div></form> takes the form out from under
    // the div, which stays open.
    if (node + 1 == m_stack.size())
        pop();
    else
        eraseAt(node);
}

void OpenElements::endInTable(const StartTag &tag)
{
    // in table insertion mode
    if (tag.id == TagId::Table) {
        if (!inScope(static_cast<std::size_t>(TagId::Table), TableScope))
            return;
        popUntil(TagId::Table);
        // The table may have stood in a cell or a template of another one, so the mode comes from
        // the stack and not from a fixed value.
        resetInsertionMode();
        return;
    }
    if (tag.id == TagId::Template) {
        endTemplate();
        return;
    }
    if (isAnyOf(tag.id,
                {TagId::Body, TagId::Caption, TagId::Col, TagId::Colgroup, TagId::Html,
                 TagId::Tbody, TagId::Td, TagId::Tfoot, TagId::Th, TagId::Thead, TagId::Tr}))
        return;
    endInBody(tag);
}

void OpenElements::endInTableParts(Mode mode, const StartTag &tag)
{
    const auto bodyContext = {TagId::Tbody, TagId::Tfoot, TagId::Thead, TagId::Template,
                              TagId::Html};
    const auto rowContext = {TagId::Tr, TagId::Template, TagId::Html};
    const bool section = isAnyOf(tag.id, {TagId::Tbody, TagId::Tfoot, TagId::Thead});
    if (mode == Mode::InTableBody) {
        // in table body insertion mode
        if (section || tag.id == TagId::Table) {
            // </tbody> needs an open tbody, not just some section, while </table> is content with
            // whichever section is open.
            if (!inScope(section ? static_cast<std::size_t>(tag.id)
                                 : static_cast<std::size_t>(TableSection),
                         TableScope))
                return;
            clearBackTo(bodyContext);
            pop();
            m_mode = Mode::InTable;
            // Read again in InTable, where </table> closes the table itself.
            if (tag.id == TagId::Table)
                endIn(m_mode, tag);
            return;
        }
        if (isAnyOf(tag.id, {TagId::Body, TagId::Caption, TagId::Col, TagId::Colgroup, TagId::Html,
                             TagId::Td, TagId::Th, TagId::Tr}))
            return;
        endInTable(tag);
        return;
    }
    if (mode == Mode::InRow) {
        // in row insertion mode
        if (tag.id == TagId::Tr || tag.id == TagId::Table || section) {
            // Tested before anything is popped, so that a </tfoot> inside a tbody does not close
            // the row.
            if (section && !inScope(static_cast<std::size_t>(tag.id), TableScope))
                return;
            if (!inScope(static_cast<std::size_t>(TagId::Tr), TableScope))
                return;
            clearBackTo(rowContext);
            pop();
            m_mode = Mode::InTableBody;
            // </table> in a row passes through three modes: the row closes here, the section in
            // InTableBody and the table in InTable.
            if (tag.id != TagId::Tr)
                endIn(m_mode, tag);
            return;
        }
        if (isAnyOf(tag.id, {TagId::Body, TagId::Caption, TagId::Col, TagId::Colgroup, TagId::Html,
                             TagId::Td, TagId::Th}))
            return;
        endInTable(tag);
        return;
    }
    // in cell insertion mode
    if (tag.id == TagId::Td || tag.id == TagId::Th) {
        // The name has to match: </th> in a td is ignored when no th is open in this table.
        if (!inScope(static_cast<std::size_t>(tag.id), TableScope))
            return;
        generateImpliedEndTags();
        popUntil(tag.id);
        clearFormattingToMarker();
        m_mode = Mode::InRow;
        return;
    }
    if (isAnyOf(tag.id, {TagId::Body, TagId::Caption, TagId::Col, TagId::Colgroup, TagId::Html}))
        return;
    if (section || tag.id == TagId::Table || tag.id == TagId::Tr) {
        // The cell is closed for the end tag of a part that is really open around it; closeCell()
        // then takes the nearest cell, td or th.
        if (!inScope(static_cast<std::size_t>(tag.id), TableScope))
            return;
        closeCell();
        endIn(m_mode, tag);
        return;
    }
    endInBody(tag);
}

} // namespace quendrel
