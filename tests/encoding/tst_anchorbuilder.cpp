/*
 * Compares the output of BuildAnchor with expected HTML in three ways. Short addresses are matched
 * against whole anchors written out by hand, single characters and short runs against their
 * decimal references, and long or unusual addresses by taking the anchor apart and decoding it
 * with decodeReferences. Each way covers both forms of link text, the encoded address and the
 * placeholder.
 */
#include "anchorbuilder.h"
#include "expected_texts.h"
#include "namedrows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::RowName;

using namespace std::string_literals;

// The references spell "mailto:", and the whole prefix is 49 characters long. It is written out
// here so that the reference rows don't lean on the shared MailtoPrefix constant.
constexpr std::string_view Prefix = "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;";
constexpr std::string_view Ending = "</A>";

struct WholeAnchorCase {
    const char *name;
    std::string_view address;
    bool addressAsText;
    std::string_view anchor;
    std::size_t length;
    std::size_t placeholderAt; // npos when the address is the link text
};

class WholeAnchor : public testing::TestWithParam<WholeAnchorCase>
{
};

TEST_P(WholeAnchor, IsBuiltCharacterForCharacter)
{
    const WholeAnchorCase &row = GetParam();
    const std::string anchor = BuildAnchor(row.address, row.addressAsText);
    EXPECT_EQ(anchor, row.anchor);
    EXPECT_EQ(anchor.size(), row.length);
    EXPECT_EQ(anchor.find(expected_text::LinkText), row.placeholderAt);
}

constexpr auto NoPlaceholder = std::string_view::npos;

// With an empty address the prefix, the closing quote and bracket, and the ending take 49 + 2 + 4
// = 55 characters. "abc" adds 15 for its three references, and 15 more when it is also the text,
// which makes 85. The placeholder adds 9 and begins at 49 + 15 + 2 = 66.
const WholeAnchorCase wholeAnchorCases[] = {
    {"abc_as_text", "abc", true,
     "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#98;&#99;\">&#97;&#98;&#99;</A>", 85,
     NoPlaceholder},
    {"abc_with_placeholder", "abc", false,
     "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#98;&#99;\">LINK-TEXT</A>", 79, 66},
    {"empty_as_text", "", true, "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;\"></A>", 55,
     NoPlaceholder},
    {"empty_with_placeholder", "", false,
     "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;\">LINK-TEXT</A>", 64, 51},
};

INSTANTIATE_TEST_SUITE_P(BuildAnchor, WholeAnchor, testing::ValuesIn(wholeAnchorCases), RowName{});

struct ReferenceCase {
    const char *name;
    std::string address;
    std::string_view encoded;
};

class CharacterReferences : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P(CharacterReferences, AppearInTargetAndLinkText)
{
    const ReferenceCase &row = GetParam();
    const std::string target = std::string(Prefix) + std::string(row.encoded) + "\">";
    EXPECT_EQ(BuildAnchor(row.address, true), target + std::string(row.encoded) + "</A>");
    EXPECT_EQ(BuildAnchor(row.address, false), target + "LINK-TEXT</A>");
}

// The rows sit on both sides of each change in width, 9 to 10 and 99 to 100, and at the ends 0 and
// 255.
const ReferenceCase referenceCases[] = {
    {"nul", "\0"s, "&#0;"},
    {"one_digit_largest", "\t", "&#9;"},
    {"two_digits_smallest", "\n", "&#10;"},
    {"space", " ", "&#32;"},
    {"at_sign_without_leading_zero", "@", "&#64;"},
    {"two_digits_largest", "c", "&#99;"},
    {"three_digits_smallest", "d", "&#100;"},
    {"three_digits_letter", "z", "&#122;"},
    {"three_digits_largest", "\xFF", "&#255;"},
    {"space_inside", "a b", "&#97;&#32;&#98;"},
    {"space_at_end", "a@b.c ", "&#97;&#64;&#98;&#46;&#99;&#32;"},
    {"mixed_widths", "\x01\x0A\x64\x00\xC8"s, "&#1;&#10;&#100;&#0;&#200;"},
};

INSTANTIATE_TEST_SUITE_P(BuildAnchor, CharacterReferences, testing::ValuesIn(referenceCases),
                         RowName{});

// Reads back a run of decimal references as written by the builder (no leading zeros, codes
// up to 255); nullopt when the run holds anything else.
std::optional<std::string> decodeReferences(std::string_view encoded)
{
    // An empty run gives an empty string, not nullopt. Each round takes one reference off the
    // front: "&#97;&#98;" loses its "&#", yields 97 from the digits before the ';', appends 'a'
    // and goes on with "&#98;".
    std::string decoded;
    while (!encoded.empty()) {
        if (!encoded.starts_with("&#"))
            return std::nullopt;
        encoded.remove_prefix(2);
        const std::size_t digits = encoded.find(';');
        // Turns down "&#;", more than three digits and a leading zero, so "&#07;" fails while
        // "&#0;" passes. With three digits the code is 999 at most, so the sum below can't
        // overflow.
        if (digits == std::string_view::npos || digits == 0 || digits > 3 ||
            (digits > 1 && encoded[0] == '0'))
            return std::nullopt;
        unsigned code = 0;
        for (const char digit : encoded.substr(0, digits)) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            code = code * 10 + static_cast<unsigned>(digit - '0');
        }
        if (code > 255)
            return std::nullopt;
        decoded += static_cast<char>(code);
        encoded.remove_prefix(digits + 1);
    }
    return decoded;
}

std::string allByteValues(bool ascending)
{
    std::string bytes(256, '\0');
    for (int code = 0; code < 256; ++code)
        bytes[static_cast<std::size_t>(code)] = static_cast<char>(ascending ? code : 255 - code);
    return bytes;
}

struct ShapeCase {
    const char *name;
    std::string address;
};

class AnchorShape : public testing::TestWithParam<ShapeCase>
{
};

// Splits the anchor into target and link text and checks each against the address.
TEST_P(AnchorShape, HoldsTheAddressOnlyAsReferences)
{
    const std::string &address = GetParam().address;
    for (const bool addressAsText : {true, false}) {
        SCOPED_TRACE(addressAsText ? "address as text" : "placeholder");
        const std::string anchor = BuildAnchor(address, addressAsText);
        // These assertions end the test before offsets are worked out from a prefix or ending that
        // isn't there.
        ASSERT_TRUE(anchor.starts_with(MailtoPrefix));
        ASSERT_TRUE(anchor.ends_with(Ending));
        EXPECT_EQ(anchor.find_first_of("\r\n"), std::string::npos);

        // References hold no quote, so the first match after the prefix closes the target.
        const std::size_t close = anchor.find("\">", MailtoPrefix.size());
        ASSERT_NE(close, std::string::npos);
        const std::string_view encoded =
            std::string_view(anchor).substr(MailtoPrefix.size(), close - MailtoPrefix.size());
        // A nullopt is unequal to any string, even an empty one, so malformed references fail
        // here.
        EXPECT_EQ(decodeReferences(encoded), address);

        const std::size_t textStart = close + 2;
        const std::string_view linkText =
            std::string_view(anchor).substr(textStart, anchor.size() - Ending.size() - textStart);
        EXPECT_EQ(linkText, addressAsText ? encoded : expected_text::LinkText);
        if (!addressAsText) {
            EXPECT_EQ(anchor.find(expected_text::LinkText), textStart);
        }
    }
}

// NUL comes last in descending order, so cutting to 255 bytes drops just that one. The longest row
// turns each 'z' into the six characters of "&#122;", 196602 for the target and as many again for
// the text.
const ShapeCase shapeCases[] = {
    {"real_looking", "Jane_Doe-1970@mail.example.co.uk"},
    {"all_byte_values_ascending", allByteValues(true)},
    {"all_byte_values_descending_without_nul", allByteValues(false).substr(0, 255)},
    {"longest_field_content", std::string(32767, 'z')},
    {"odd_length_of_mixed_codes", std::string(1001, '\x05') + std::string(77, '\xE9') + "@x.y"},
};

INSTANTIATE_TEST_SUITE_P(BuildAnchor, AnchorShape, testing::ValuesIn(shapeCases), RowName{});

} // namespace
} // namespace quendrel
