/*
 * Checks IsValidUtf8, ReadUtf8 and AppendUtf8 at the edges of what UTF-8 allows. A well-formed row
 * makes a round trip: it is accepted, read as its code point from the middle of a text, and
 * written back to the same bytes. An ill-formed row goes through IsValidUtf8 only, alone and
 * inside a valid page. The shared RowName names each test after its row.
 */
#include "namedrows.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::RowName;

// The bounds of each row of the Unicode standard's table of well-formed byte sequences.
struct WellFormedCase {
    const char *name;
    std::string_view bytes;
    char32_t code;
};

// The first row needs an explicit length, because a string_view made from a literal alone stops at
// the NUL and would be empty. As an example of the values, C3 BC gives 3 * 64 + 0x3C = 0xFC.
const WellFormedCase wellFormedCases[] = {
    {"nul", std::string_view("\0", 1), 0x0},
    {"last_ascii", "\x7F", 0x7F},
    {"first_of_two_bytes", "\xC2\x80", 0x80},
    {"umlaut", "\xC3\xBC", 0xFC},
    {"last_of_two_bytes", "\xDF\xBF", 0x7FF},
    {"first_of_three_bytes", "\xE0\xA0\x80", 0x800},
    {"last_before_the_surrogates", "\xED\x9F\xBF", 0xD7FF},
    {"first_after_the_surrogates", "\xEE\x80\x80", 0xE000},
    {"byte_order_mark", "\xEF\xBB\xBF", 0xFEFF},
    {"last_of_the_basic_plane", "\xEF\xBF\xBF", 0xFFFF},
    {"first_of_four_bytes", "\xF0\x90\x80\x80", 0x10000},
    {"lead_f3", "\xF3\xBF\xBF\xBF", 0xFFFFF},
    {"last_code_point", "\xF4\x8F\xBF\xBF", 0x10FFFF},
};

class WellFormed : public testing::TestWithParam<WellFormedCase>
{
};

TEST_P(WellFormed, IsAcceptedReadAndWrittenAlike)
{
    const WellFormedCase &row = GetParam();
    EXPECT_TRUE(IsValidUtf8(row.bytes));
    // The neighbours reveal a reader that takes a byte too many or too few.
    const std::string between = "a" + std::string(row.bytes) + "b";
    EXPECT_TRUE(IsValidUtf8(between));

    // The position is passed in and moved on by ReadUtf8: it starts after the "a" and must stop at
    // the "b", so at 3 for a two-byte sequence.
    std::size_t at = 1;
    EXPECT_EQ(ReadUtf8(between, at), row.code);
    EXPECT_EQ(at, 1 + row.bytes.size());
    std::string written;
    AppendUtf8(written, row.code);
    EXPECT_EQ(written, row.bytes);
}

INSTANTIATE_TEST_SUITE_P(Utf8, WellFormed, testing::ValuesIn(wellFormedCases), RowName{});

// Each kind of ill-formed sequence the standard names, at the edges of the well-formed ranges.
struct IllFormedCase {
    const char *name;
    std::string_view bytes;
};

// E0 9F BF would decode to 0x7FF, which two bytes can hold, and F4 90 80 80 to 0x110000, one past
// the last code point. A letter after an escape is written as \x41 because a hex escape takes in
// every hex digit that follows.
const IllFormedCase illFormedCases[] = {
    {"overlong_nul_c0", "\xC0\x80"},
    {"overlong_c1", "\xC1\xBF"},
    {"overlong_three_bytes_nul", "\xE0\x80\x80"},
    {"overlong_three_bytes_last", "\xE0\x9F\xBF"},
    {"overlong_four_bytes_nul", "\xF0\x80\x80\x80"},
    {"overlong_four_bytes_last", "\xF0\x8F\xBF\xBF"},
    {"first_high_surrogate", "\xED\xA0\x80"},
    {"last_low_surrogate", "\xED\xBF\xBF"},
    {"surrogate_pair_as_two_sequences", "\xED\xA0\xBD\xED\xB8\x80"},
    {"first_beyond_the_last_code_point", "\xF4\x90\x80\x80"},
    {"largest_four_bytes_can_hold", "\xF7\xBF\xBF\xBF"},
    {"lead_f5", "\xF5\x80\x80\x80"},
    {"lead_f8_five_bytes", "\xF8\x88\x80\x80\x80"},
    {"lead_fc_six_bytes", "\xFC\x84\x80\x80\x80\x80"},
    {"lead_fe", "\xFE"},
    {"lead_ff", "\xFF"},
    {"lone_first_continuation", "\x80"},
    {"lone_last_continuation", "\xBF"},
    // Cut off at the end of the text, where the bytes after it would complete the sequence.
    {"two_bytes_truncated", std::string_view("\xC3\xBC", 1)},
    {"three_bytes_truncated_after_two", std::string_view("\xE2\x82\xAC", 2)},
    {"four_bytes_truncated_after_three", std::string_view("\xF0\x9F\x98\x80", 3)},
    {"continuation_missing_before_ascii", "\xC3\x41"},
    {"third_byte_not_continuation", "\xE2\x82\x28"},
    {"fourth_byte_a_new_lead", "\xF0\x9F\x98\xC3\xBC"},
    {"latin1_umlaut", "\xFC"},
};

class IllFormed : public testing::TestWithParam<IllFormedCase>
{
};

TEST_P(IllFormed, IsRefusedAloneAndAmongWellFormedText)
{
    const IllFormedCase &row = GetParam();
    EXPECT_FALSE(IsValidUtf8(row.bytes));
    // The page around the row is valid and has a two-byte character of its own, so only the row
    // can cause the refusal. A truncated row now meets "<" where its next byte should be, not the
    // end of the text.
    EXPECT_FALSE(
        IsValidUtf8("<a href=\"mailto:k\xC3\xBC@x.de\">" + std::string(row.bytes) + "</a>"));
}

INSTANTIATE_TEST_SUITE_P(Utf8, IllFormed, testing::ValuesIn(illFormedCases), RowName{});

} // namespace
} // namespace quendrel
