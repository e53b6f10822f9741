/*
 * Pins down how CheckAddress judges an address text, both its valid flag and its message. The
 * table rows and the sweep over byte values all end in expectOutcome, which runs one address with
 * the result hidden and again with it shown, and takes the wanted message from expectedMessage.
 * The table states its outcomes outright, while the sweep asks isAddressChar which bytes to expect
 * as admitted, so the checker and the character set have to agree.
 */
#include "address_chars.h"
#include "addresscheck.h"
#include "expected_texts.h"
#include "namedrows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::RowName;

using namespace std::string_literals;

// An empty text is Missing. A bad character outweighs a wrong form, so "+@" is BadChars, and
// Incomplete is left for admitted characters in the wrong form.
enum class Outcome { Missing, BadChars, Incomplete, Valid };

// The message line for an outcome; a valid address says so only while no result is showing.
std::string_view expectedMessage(Outcome outcome, bool resultShown)
{
    switch (outcome) {
    case Outcome::Missing:
        return expected_text::AddressMissing;
    case Outcome::BadChars:
        return expected_text::AddressBadChars;
    case Outcome::Incomplete:
        return expected_text::AddressIncomplete;
    case Outcome::Valid:
        return resultShown ? "" : expected_text::AddressValid;
    }
    return {};
}

void expectOutcome(std::string_view address, Outcome outcome)
{
    for (const bool resultShown : {false, true}) {
        SCOPED_TRACE(resultShown ? "result shown" : "result hidden");
        const TAddressVerdict verdict = CheckAddress(address, resultShown);
        // The valid flag has to be the same in both passes; resultShown may change only the
        // message, and only for a valid address.
        EXPECT_EQ(verdict.valid, outcome == Outcome::Valid);
        EXPECT_EQ(verdict.message, expectedMessage(outcome, resultShown));
    }
}

struct CheckCase {
    const char *name;
    // A std::string keeps its own length, so the row with a NUL inside reaches the check with all
    // 20 characters instead of ending after "john".
    std::string address;
    Outcome outcome;
};

class CheckAddressCases : public testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckAddressCases, GivesVerdictAndMessage)
{
    expectOutcome(GetParam().address, GetParam().outcome);
}

// The first '@' and the first stop after it decide the form: something must stand before the '@',
// and that stop may neither begin nor end the rest. In "a@b.." the rest is "b..", whose first stop
// is at index 1 of 3 characters, so it passes; in "a@b." that stop is the last character, so it
// fails.
const CheckCase checkCases[] = {
    {"empty", "", Outcome::Missing},

    {"plain", "john.doe@example.org", Outcome::Valid},
    {"all_kinds_of_admitted_chars", "Jane_Doe-1970@mail-01.Example.co.uk", Outcome::Valid},
    {"shortest", "a@b.c", Outcome::Valid},
    {"second_stop_ends_three_char_rest", "a@b..", Outcome::Valid},
    {"second_at_before_stop", "a@b@c.d", Outcome::Valid},
    {"at_right_after_first_at", "a@@b.c", Outcome::Valid},
    {"stop_only_after_second_at", "a@b@.c", Outcome::Valid},
    {"later_stops_not_looked_at", "a@b.c.", Outcome::Valid},
    {"trailing_space", "john@example.org ", Outcome::Valid},
    {"space_after_last_stop", "john@example. ", Outcome::Valid},
    {"leading_space", " john@example.org", Outcome::Valid},
    {"spaces_inside", "john doe@exa mple.org", Outcome::Valid},
    {"spaces_around_at", "john @ example.org", Outcome::Valid},
    {"space_first_in_rest", "john@ .org", Outcome::Valid},
    {"longest_field_content", std::string(32767 - 12, 'x') + "@example.org", Outcome::Valid},

    {"single_space", " ", Outcome::Incomplete},
    {"spaces_only", "   ", Outcome::Incomplete},
    {"no_at", "john.doe.example.org", Outcome::Incomplete},
    {"words_without_at", "john doe", Outcome::Incomplete},
    {"at_only", "@", Outcome::Incomplete},
    {"begins_with_at", "@example.org", Outcome::Incomplete},
    {"nothing_after_at", "john@", Outcome::Incomplete},
    {"rest_without_stop", "john@example", Outcome::Incomplete},
    {"stop_only_before_at", "john.doe@example", Outcome::Incomplete},
    {"rest_begins_with_stop", "john@.example.org", Outcome::Incomplete},
    {"rest_is_one_stop", "john@.", Outcome::Incomplete},
    {"first_stop_ends_rest", "john@example.", Outcome::Incomplete},
    {"two_char_rest_ending_in_stop", "a@b.", Outcome::Incomplete},
    {"first_stop_of_rest_decides", "a@.b@c.d", Outcome::Incomplete},

    {"plus", "john+doe@example.org", Outcome::BadChars},
    {"apostrophe", "o'neil@example.org", Outcome::BadChars},
    {"comma", "john,doe@example.org", Outcome::BadChars},
    {"slash", "john/doe@example.org", Outcome::BadChars},
    {"tab", "john\tdoe@example.org", Outcome::BadChars},
    {"latin1_umlaut", "j\xE4ger@example.org", Outcome::BadChars},
    {"utf8_umlaut", "j\xC3\xA4ger@example.org", Outcome::BadChars},
    {"nul_inside", "john\0doe@example.org"s, Outcome::BadChars},
    {"bad_char_without_at", "john+doe", Outcome::BadChars},
    {"bad_char_before_missing_domain", "+@", Outcome::BadChars},
    {"bad_char_last", "john@example.org!", Outcome::BadChars},
    {"bad_char_alone", "+", Outcome::BadChars},
    {"bad_char_at_end_of_long_address", std::string(32766, 'x') + "\xFF", Outcome::BadChars},
};

INSTANTIATE_TEST_SUITE_P(AddressCheck, CheckAddressCases, testing::ValuesIn(checkCases), RowName{});

class EveryByteValue : public testing::TestWithParam<int>
{
protected:
    // Codes from 128 up turn negative where char is signed, so the sweep runs the check on
    // negative values there too.
    char byte() const { return static_cast<char>(GetParam()); }
};

TEST_P(EveryByteValue, AloneIsIncompleteOnlyIfAdmitted)
{
    expectOutcome(std::string(1, byte()),
                  isAddressChar(byte()) ? Outcome::Incomplete : Outcome::BadChars);
}

TEST_P(EveryByteValue, InsideValidAddressKeepsItValidOnlyIfAdmitted)
{
    const Outcome outcome = isAddressChar(byte()) ? Outcome::Valid : Outcome::BadChars;
    const std::string c(1, byte());
    for (const std::string &address :
         {"j" + c + "ohn@example.org", "john@exa" + c + "mple.org", "john@example.org" + c}) {
        SCOPED_TRACE(testing::PrintToString(address));
        expectOutcome(address, outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(AddressCheck, EveryByteValue, testing::Range(0, 256),
                         [](const auto &info) { return "code_" + std::to_string(info.param); });

} // namespace
} // namespace quendrel
