/*
 * Turns a tag name in any ASCII case into its TagId by a binary search over a table that is
 * complete at compile time. The rows are written as text, then packed into pairs of integers, and
 * a lookup packs the wanted name in the same way before it searches. The order of the rows and the
 * length of the longest name are checked while compiling, because the search and the packing
 * depend on them. A name without a row gives TagId::Other.
 */
#include "tagid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace quendrel {

namespace {

// A row of the table as written by hand. The name must be in lower case, since a lookup lowers the
// wanted name but takes the rows as they are.
struct NamedTag {
    // cppcheck does not see the uses in the constant expressions below.
    // cppcheck-suppress unusedStructMember
    std::string_view name; // lower case
    TagId id;
};

// Sorted by name for the binary search.
constexpr std::array NamedTags = {
    NamedTag{"a", TagId::A},
    NamedTag{"address", TagId::Address},
    NamedTag{"annotation-xml", TagId::AnnotationXml},
    NamedTag{"applet", TagId::Applet},
    NamedTag{"area", TagId::Area},
    NamedTag{"article", TagId::Article},
    NamedTag{"aside", TagId::Aside},
    NamedTag{"b", TagId::B},
    NamedTag{"base", TagId::Base},
    NamedTag{"basefont", TagId::Basefont},
    NamedTag{"bgsound", TagId::Bgsound},
    NamedTag{"big", TagId::Big},
    NamedTag{"blockquote", TagId::Blockquote},
    NamedTag{"body", TagId::Body},
    NamedTag{"br", TagId::Br},
    NamedTag{"button", TagId::Button},
    NamedTag{"caption", TagId::Caption},
    NamedTag{"center", TagId::Center},
    NamedTag{"code", TagId::Code},
    NamedTag{"col", TagId::Col},
    NamedTag{"colgroup", TagId::Colgroup},
    NamedTag{"dd", TagId::Dd},
    NamedTag{"desc", TagId::Desc},
    NamedTag{"details", TagId::Details},
    NamedTag{"dialog", TagId::Dialog},
    NamedTag{"dir", TagId::Dir},
    NamedTag{"div", TagId::Div},
    NamedTag{"dl", TagId::Dl},
    NamedTag{"dt", TagId::Dt},
    NamedTag{"em", TagId::Em},
    NamedTag{"embed", TagId::Embed},
    NamedTag{"fieldset", TagId::Fieldset},
    NamedTag{"figcaption", TagId::Figcaption},
    NamedTag{"figure", TagId::Figure},
    NamedTag{"font", TagId::Font},
    NamedTag{"footer", TagId::Footer},
    NamedTag{"foreignobject", TagId::ForeignObject},
    NamedTag{"form", TagId::Form},
    NamedTag{"frame", TagId::Frame},
    NamedTag{"frameset", TagId::Frameset},
    NamedTag{"h1", TagId::H1},
    NamedTag{"h2", TagId::H2},
    NamedTag{"h3", TagId::H3},
    NamedTag{"h4", TagId::H4},
    NamedTag{"h5", TagId::H5},
    NamedTag{"h6", TagId::H6},
    NamedTag{"head", TagId::Head},
    NamedTag{"header", TagId::Header},
    NamedTag{"hgroup", TagId::Hgroup},
    NamedTag{"hr", TagId::Hr},
    NamedTag{"html", TagId::Html},
    NamedTag{"i", TagId::I},
    NamedTag{"iframe", TagId::Iframe},
    NamedTag{"image", TagId::Image},
    NamedTag{"img", TagId::Img},
    NamedTag{"input", TagId::Input},
    NamedTag{"keygen", TagId::Keygen},
    NamedTag{"li", TagId::Li},
    NamedTag{"link", TagId::Link},
    NamedTag{"listing", TagId::Listing},
    NamedTag{"main", TagId::Main},
    NamedTag{"malignmark", TagId::Malignmark},
    NamedTag{"marquee", TagId::Marquee},
    NamedTag{"math", TagId::Math},
    NamedTag{"menu", TagId::Menu},
    NamedTag{"meta", TagId::Meta},
    NamedTag{"mglyph", TagId::Mglyph},
    NamedTag{"mi", TagId::Mi},
    NamedTag{"mn", TagId::Mn},
    NamedTag{"mo", TagId::Mo},
    NamedTag{"ms", TagId::Ms},
    NamedTag{"mtext", TagId::Mtext},
    NamedTag{"nav", TagId::Nav},
    NamedTag{"nobr", TagId::Nobr},
    NamedTag{"noembed", TagId::Noembed},
    NamedTag{"noframes", TagId::Noframes},
    NamedTag{"noscript", TagId::Noscript},
    NamedTag{"object", TagId::Object},
    NamedTag{"ol", TagId::Ol},
    NamedTag{"optgroup", TagId::Optgroup},
    NamedTag{"option", TagId::Option},
    NamedTag{"p", TagId::P},
    NamedTag{"param", TagId::Param},
    NamedTag{"plaintext", TagId::Plaintext},
    NamedTag{"pre", TagId::Pre},
    NamedTag{"rb", TagId::Rb},
    NamedTag{"rp", TagId::Rp},
    NamedTag{"rt", TagId::Rt},
    NamedTag{"rtc", TagId::Rtc},
    NamedTag{"ruby", TagId::Ruby},
    NamedTag{"s", TagId::S},
    NamedTag{"script", TagId::Script},
    NamedTag{"search", TagId::Search},
    NamedTag{"section", TagId::Section},
    NamedTag{"select", TagId::Select},
    NamedTag{"small", TagId::Small},
    NamedTag{"source", TagId::Source},
    NamedTag{"span", TagId::Span},
    NamedTag{"strike", TagId::Strike},
    NamedTag{"strong", TagId::Strong},
    NamedTag{"style", TagId::Style},
    NamedTag{"sub", TagId::Sub},
    NamedTag{"summary", TagId::Summary},
    NamedTag{"sup", TagId::Sup},
    NamedTag{"svg", TagId::Svg},
    NamedTag{"table", TagId::Table},
    NamedTag{"tbody", TagId::Tbody},
    NamedTag{"td", TagId::Td},
    NamedTag{"template", TagId::Template},
    NamedTag{"textarea", TagId::Textarea},
    NamedTag{"tfoot", TagId::Tfoot},
    NamedTag{"th", TagId::Th},
    NamedTag{"thead", TagId::Thead},
    NamedTag{"title", TagId::Title},
    NamedTag{"tr", TagId::Tr},
    NamedTag{"track", TagId::Track},
    NamedTag{"tt", TagId::Tt},
    NamedTag{"u", TagId::U},
    NamedTag{"ul", TagId::Ul},
    NamedTag{"var", TagId::Var},
    NamedTag{"wbr", TagId::Wbr},
    NamedTag{"xmp", TagId::Xmp},
};

// The size of the longest row, 14 for "annotation-xml". It bounds both the lookup's buffer and the
// names worth searching for, and follows the table when a longer row is added.
constexpr std::size_t LongestName =
    std::max_element(NamedTags.begin(), NamedTags.end(), [](const NamedTag &a, const NamedTag &b) {
        return a.name.size() < b.name.size();
    })->name.size();

// A name of up to 16 bytes as two numbers, the first bytes most significant, so that the
// numbers sort as the names do and each step of the search is two integer comparisons.
struct NameKey {
    // Bytes 0 to 7 of the name, then bytes 8 to 15 in the other half; places past the name's end
    // are zero.
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    constexpr bool operator<(const NameKey &other) const
    {
        // The low half decides only between names whose first eight bytes are equal. "figcaption"
        // and "figure" already differ in the high half, at the fourth byte.
        return high != other.high ? high < other.high : low < other.low;
    }
    constexpr bool operator==(const NameKey &other) const = default;
};
// keyOf drops what lies past 16 bytes, so two longer rows with the same beginning would get the
// same key.
static_assert(LongestName <= 2 * sizeof(std::uint64_t));

// Packs the name from the left: "b" becomes 0x62 followed by seven zero bytes in high, and zero in
// low. As the padding is smaller than any letter, "b" sorts before "base", as the text does.
constexpr NameKey keyOf(std::string_view lowercase)
{
    NameKey key;
    // All 16 rounds run, however short the name is. Stopping at its end would leave the first byte
    // of a short name in a lower place than that of a long one, and the numbers would no longer
    // sort like the names.
    for (std::size_t i = 0; i < 2 * sizeof(std::uint64_t); ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended, which
        // would set all the higher bits of the half.
        const auto byte = i < lowercase.size() ? static_cast<unsigned char>(lowercase[i]) : 0U;
        std::uint64_t &half = i < sizeof(std::uint64_t) ? key.high : key.low;
        half = (half << 8) | byte;
    }
    return key;
}

// A row as the search sees it, with the packed key in place of the text.
struct KeyedTag {
    NameKey key;
    TagId id;
};

constexpr std::size_t NamedTagCount = NamedTags.size();

// Keeps the order of NamedTags and only replaces each name by its key, so the assertion below
// checks the order of the rows as written.
constexpr auto KeyedTags = [] {
    std::array<KeyedTag, NamedTagCount> keyed{};
    for (std::size_t i = 0; i < NamedTagCount; ++i)
        keyed[i] = {keyOf(NamedTags[i].name), NamedTags[i].id};
    return keyed;
}();
// A row in the wrong place stops the build here; otherwise the binary search could miss it or its
// neighbours. Equal neighbours count as sorted, and the search then finds the first of them.
static_assert(std::is_sorted(KeyedTags.begin(), KeyedTags.end(),
                             [](const KeyedTag &a, const KeyedTag &b) { return a.key < b.key; }));

} // namespace

TagId LookUpTagId(std::string_view name)
{
    // The upper bound also protects the buffer below, which has room for LongestName bytes and no
    // more.
    if (name.empty() || name.size() > LongestName)
        return TagId::Other;
    std::array<char, LongestName> lower{};
    // Only A to Z are changed, independent of the locale; bytes of non-ASCII characters stay as
    // they are and so match no row.
    std::transform(name.begin(), name.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    // The view covers just the name's own bytes; keyOf supplies the padding.
    const NameKey key = keyOf(std::string_view(lower.data(), name.size()));
    const auto *found = std::lower_bound(
        KeyedTags.begin(), KeyedTags.end(), key,
        [](const KeyedTag &tag, const NameKey &wanted) { return tag.key < wanted; });
    // lower_bound gives the first key that is not less, which need not be the wanted one: "c"
    // stops at "caption", and "y" runs past "xmp" to the end.
    return found != KeyedTags.end() && found->key == key ? found->id : TagId::Other;
}

} // namespace quendrel
