// Checks the anchors with a real HTML5 parser: what a browser's tokenizer decodes from them
// must be the address again.

#include "address_chars.h"
#include "addresscheck.h"
#include "anchorbuilder.h"
#include "expected_texts.h"
#include "namedrows.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

// The one thing a page's reader sees of an anchor.
struct ParsedLink {
    int anchorCount = 0;
    bool hasHref = false;
    std::string href;
    std::string text;
};

void appendText(const GumboNode &node, std::string &text)
{
    switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        text += node.v.text.text;
        break;
    case GUMBO_NODE_ELEMENT:
        for (unsigned i = 0; i < node.v.element.children.length; ++i)
            appendText(*static_cast<const GumboNode *>(node.v.element.children.data[i]), text);
        break;
    default:
        break;
    }
}

void collectAnchors(const GumboNode &node, ParsedLink &link)
{
    if (node.type != GUMBO_NODE_ELEMENT)
        return;
    if (node.v.element.tag == GUMBO_TAG_A) {
        ++link.anchorCount;
        if (const GumboAttribute *href = gumbo_get_attribute(&node.v.element.attributes, "href")) {
            link.hasHref = true;
            link.href = href->value;
        }
        appendText(node, link.text);
    }
    for (unsigned i = 0; i < node.v.element.children.length; ++i)
        collectAnchors(*static_cast<const GumboNode *>(node.v.element.children.data[i]), link);
}

ParsedLink parseLink(const std::string &html)
{
    const auto destroy = [](GumboOutput *output) {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
    ParsedLink link;
    collectAnchors(*output->root, link);
    return link;
}

void expectLink(std::string_view address, bool addressAsText, const std::string &decodedAddress)
{
    SCOPED_TRACE(addressAsText ? "address as text" : "placeholder");
    const ParsedLink link = parseLink(BuildAnchor(address, addressAsText));
    ASSERT_EQ(link.anchorCount, 1);
    ASSERT_TRUE(link.hasHref);
    EXPECT_EQ(link.href, "mailto:" + decodedAddress);
    EXPECT_EQ(link.text, addressAsText ? decodedAddress : std::string(expected_text::LinkText));
}

struct NamedAddress {
    const char *name;
    const char *address;
};

class RealLookingAddresses : public testing::TestWithParam<std::tuple<NamedAddress, bool>>
{
};

TEST_P(RealLookingAddresses, DecodeToMailtoLink)
{
    const auto [row, addressAsText] = GetParam();
    ASSERT_TRUE(CheckAddress(row.address, false).valid) << "not an address the tool would encode";
    expectLink(row.address, addressAsText, row.address);
}

const NamedAddress realLookingAddresses[] = {
    {"plain", "john.doe@example.org"},
    {"underscore_hyphen_digits", "Jane_Doe-1970@mail.example.co.uk"},
    {"hyphenated_subdomain", "info@sub-domain.example.com"},
    {"shortest", "a@b.c"},
    {"second_at_sign", "first@second@example.org"},
    {"spaces_inside_and_after", "john doe@example.org "},
    {"capitals", "UPPER.CASE@EXAMPLE.ORG"},
};

INSTANTIATE_TEST_SUITE_P(HtmlParser, RealLookingAddresses,
                         testing::Combine(testing::ValuesIn(realLookingAddresses), testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_as_text" : "_placeholder");
                         });

class AdmittedCharacters : public testing::TestWithParam<char>
{
};

TEST_P(AdmittedCharacters, DecodeToThemselves)
{
    const std::string address(1, GetParam());
    for (const bool addressAsText : {true, false})
        expectLink(address, addressAsText, address);
}

INSTANTIATE_TEST_SUITE_P(HtmlParser, AdmittedCharacters, testing::ValuesIn(AddressChars),
                         [](const auto &info) {
                             return "code_" + std::to_string(static_cast<int>(info.param));
                         });

// The HTML standard's numeric character reference end state: the Windows-1252 reading of the
// C1 codes 0x80 to 0x9F; the five codes without an entry (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep
// their own value.
constexpr std::array<char32_t, 32> C1Replacements = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80 - 0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88 - 0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90 - 0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98 - 0x9F
};

// What the standard's tokenizer yields for "&#code;": U+FFFD for zero, the table above for the
// C1 range, the code point itself for everything else up to 255 (other controls are parse
// errors but still come out as they are).
char32_t decodedReference(unsigned code)
{
    if (code == 0)
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return C1Replacements[code - 0x80];
    return code;
}

std::string toUtf8(char32_t codePoint)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80)
        return {byte(codePoint)};
    if (codePoint < 0x800)
        return {byte(0xC0 | codePoint >> 6), byte(0x80 | (codePoint & 0x3F))};
    return {byte(0xE0 | codePoint >> 12), byte(0x80 | (codePoint >> 6 & 0x3F)),
            byte(0x80 | (codePoint & 0x3F))};
}

class OtherByteValues : public testing::TestWithParam<int>
{
};

TEST_P(OtherByteValues, DecodeAsTheHtmlStandardSays)
{
    const auto code = static_cast<unsigned>(GetParam());
    const std::string address(1, static_cast<char>(code));
    for (const bool addressAsText : {true, false})
        expectLink(address, addressAsText, toUtf8(decodedReference(code)));
}

std::vector<int> codesOutsideAddressChars()
{
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
        if (!isAddressChar(static_cast<char>(code)))
            codes.push_back(code);
    return codes;
}

INSTANTIATE_TEST_SUITE_P(HtmlParser, OtherByteValues, testing::ValuesIn(codesOutsideAddressChars()),
                         [](const auto &info) { return "code_" + std::to_string(info.param); });

} // namespace
} // namespace quendrel
