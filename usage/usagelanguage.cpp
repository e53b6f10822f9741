/*
 * Reduces the environment, or on Windows the user interface language, to one of the languages that
 * have a usage text. Variables are read through the function the caller passes in, and whatever
 * names no known language ends in English.
 */
#include "usagelanguage.h"

#include <optional>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quendrel {

namespace {

// "de_AT.UTF-8@euro" speaks "de".
std::string_view languageCode(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::optional<UsageLanguage> writtenIn(std::string_view locale)
{
    const std::string_view code = languageCode(locale);
    if (code == "de")
        return UsageLanguage::German;
    if (code == "en")
        return UsageLanguage::English;
    return std::nullopt;
}

bool isPlainC(std::string_view locale)
{
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

} // namespace

UsageLanguage UsageLanguageFromLocale(const UsageEnvironment &environment)
{
    // Only views the memory the environment function returned, which must stay valid through the
    // later lookup of LANGUAGE.
    std::string_view locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char *value = environment(variable); value && *value) {
            locale = value;
            break;
        }
    }
    if (locale.empty() || isPlainC(locale))
        return UsageLanguage::English;
    if (const char *list = environment("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::string_view entry = rest.substr(0, rest.find(':'));
            // The extra one drops the colon: "fr:de" loses three characters and leaves "de". The
            // last entry has no colon, so the minimum keeps the count within the view.
            rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
            if (const auto language = writtenIn(entry))
                return *language;
        }
    }
    return writtenIn(locale).value_or(UsageLanguage::English);
}

UsageLanguage UserUsageLanguage([[maybe_unused]] const UsageEnvironment &environment)
{
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? UsageLanguage::German
                                                                    : UsageLanguage::English;
#else
    return UsageLanguageFromLocale(environment);
#endif
}

} // namespace quendrel
