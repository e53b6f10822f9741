#pragma once

#include <functional>

namespace quendrel {

/// The languages that the programs' usage texts are written in.
enum class UsageLanguage { English, German };

/// Reads an environment variable, like std::getenv: null when it is not set.
using UsageEnvironment = std::function<const char *(const char *)>;

/**
 * The language of the messages locale, as gettext chooses a catalogue: the first of LC_ALL,
 * LC_MESSAGES and LANG that is set and not empty names the locale; in the C or POSIX locale the
 * texts stay English, else the first language of LANGUAGE's list that has a text (English or
 * German) wins, and without such a list the locale's own language. German only for "de".
 */
UsageLanguage UsageLanguageFromLocale(const UsageEnvironment &environment);

/// The user's language for the usage: Windows' user interface language there, else the locale.
UsageLanguage UserUsageLanguage(const UsageEnvironment &environment);

} // namespace quendrel
