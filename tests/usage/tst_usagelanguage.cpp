/*
 * Checks which language the usage text takes from the locale variables, one table row per
 * combination. The function under test reads variables through a callback, so each case supplies
 * its own set and the real environment plays no part.
 */
#include "usagelanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using quendrel::UsageLanguage;
using Variables = std::map<std::string, std::string>;

// The name becomes part of the GoogleTest case name, so it must be unique in the table and hold
// only letters and digits.
struct LocaleCase {
    const char *name;
    Variables variables;
    UsageLanguage expected;
};

class UsageLanguageFromLocale : public testing::TestWithParam<LocaleCase>
{
};

TEST_P(UsageLanguageFromLocale, ChoosesAsGettextDoes)
{
    const Variables &variables = GetParam().variables;
    // Returns null for a variable the row does not list, as getenv() does, which keeps unset apart
    // from set but empty. The pointers lead into the row's own map, which outlives the call.
    const auto language = quendrel::UsageLanguageFromLocale([&](const char *name) {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(language, GetParam().expected);
}

constexpr auto English = UsageLanguage::English;
constexpr auto German = UsageLanguage::German;

// The locale comes from LC_ALL, then LC_MESSAGES, then LANG, with an empty value passed over.
// Unless that locale is C or POSIX, the LANGUAGE list goes first: "fr:de_DE" skips French and
// gives German, while "fr:it" offers nothing and falls back to the locale. The language code is
// compared whole, so "dsb_DE" is not German.
INSTANTIATE_TEST_SUITE_P(
    Locales, UsageLanguageFromLocale,
    testing::Values(
        LocaleCase{"Unset", {}, English}, LocaleCase{"German", {{"LANG", "de_DE.UTF-8"}}, German},
        LocaleCase{"AustrianWithModifier", {{"LANG", "de_AT.UTF-8@euro"}}, German},
        LocaleCase{"LanguageAlone", {{"LANG", "de"}}, German},
        LocaleCase{"English", {{"LANG", "en_GB.UTF-8"}}, English},
        LocaleCase{"OtherLanguage", {{"LANG", "fr_FR.UTF-8"}}, English},
        LocaleCase{"CodeStartingLikeGerman", {{"LANG", "dsb_DE.UTF-8"}}, English},
        LocaleCase{"AllBeatsLang", {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, English},
        LocaleCase{"EmptyAllIsUnset", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, German},
        LocaleCase{
            "MessagesBeatLang", {{"LC_MESSAGES", "de_CH.UTF-8"}, {"LANG", "en_US.UTF-8"}}, German},
        LocaleCase{"AllBeatsMessages",
                   {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}},
                   English},
        LocaleCase{
            "LanguageListFirst", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US:de"}}, English},
        LocaleCase{"LanguageListSkipsUntranslated",
                   {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de_DE"}},
                   German},
        LocaleCase{"LanguageListIgnoredInC", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, English},
        LocaleCase{
            "LanguageListIgnoredInPosix", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "de"}}, English},
        LocaleCase{"LanguageListWithoutAnyText",
                   {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:it"}},
                   German}),
    [](const testing::TestParamInfo<LocaleCase> &info) { return info.param.name; });

} // namespace
