/*
 * Checks EncodeCodePoints against decimal references written out by hand, then ties its results to
 * the LongestDecimalReference constant and to BuildAnchor. The table goes from an empty text to
 * the last code point, with rows on both sides of the byte range and of the basic plane.
 */
#include "anchorbuilder.h"
#include "decimalreference.h"
#include "namedrows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::RowName;

struct CodePointCase {
    const char *name;
    // Holds one char32_t per code point, so U+10000 is a single element and gives one reference,
    // not two for a surrogate pair.
    std::u32string_view text;
    std::string_view encoded;
};

class CodePoints : public testing::TestWithParam<CodePointCase>
{
};

TEST_P(CodePoints, AreWrittenInDecimalWithoutLeadingZeros)
{
    const CodePointCase &row = GetParam();
    EXPECT_EQ(EncodeCodePoints(row.text), row.encoded);
}

// The NUL row passes its length because a view built from the bare literal would end at the NUL
// and be empty.
const CodePointCase codePointCases[] = {
    {"empty", U"", ""},
    {"nul", std::u32string_view(U"\0", 1), "&#0;"},
    {"one_digit_largest", U"\t", "&#9;"},
    {"two_digits_smallest", U"\n", "&#10;"},
    {"three_digits_smallest", U"d", "&#100;"},
    {"last_byte", U"\u00FF", "&#255;"},
    {"first_beyond_a_byte", U"\u0100", "&#256;"},
    {"umlaut", U"\u00FC", "&#252;"},
    {"last_of_the_basic_plane", U"\uFFFF", "&#65535;"},
    {"first_beyond_the_basic_plane", U"\U00010000", "&#65536;"},
    {"last_code_point", U"\U0010FFFF", "&#1114111;"},
    {"idn_address", U"j\u00FCrgen@m\u00FCller.de",
     "&#106;&#252;&#114;&#103;&#101;&#110;&#64;&#109;&#252;&#108;&#108;&#101;&#114;&#46;&#100;"
     "&#101;"},
    {"query", U"?subject=Hi&body=x",
     "&#63;&#115;&#117;&#98;&#106;&#101;&#99;&#116;&#61;&#72;&#105;&#38;&#98;&#111;&#100;&#121;"
     "&#61;&#120;"},
};

INSTANTIATE_TEST_SUITE_P(EncodeCodePoints, CodePoints, testing::ValuesIn(codePointCases),
                         RowName{});

TEST(DecimalReference, LongestIsTheLastCodePoints)
{
    // Two characters for "&#", seven digits and the ';' make 10; the next line has the encoder
    // reach that length.
    EXPECT_EQ(LongestDecimalReference, std::string_view("&#1114111;").size());
    EXPECT_EQ(EncodeCodePoints(std::u32string(1, LastCodePoint)).size(), LongestDecimalReference);
}

// The anchor builder writes a byte as the code point of the same value.
TEST(DecimalReference, AgreesWithTheAnchorBuilderForEveryByte)
{
    std::string bytes;
    std::u32string codePoints;
    // Both texts grow in step, so index n holds the value n in each.
    for (char32_t code = 0; code < 256; ++code) {
        bytes += static_cast<char>(code);
        codePoints += code;
    }
    const std::string encoded = EncodeCodePoints(codePoints);
    EXPECT_EQ(BuildAnchor(bytes, false), std::string(MailtoPrefix) + encoded + "\">LINK-TEXT</A>");
}

} // namespace
} // namespace quendrel
