/*
 * Turns the encoder's argument vector into options: operands to encode and the choice of link
 * text, or an action with its finished text. Parsing runs from left to right and prints nothing
 * itself; the help, version and refusal texts are built here and returned in the options.
 */
#include "encodeoptions.h"

#include "quendrel_config.h"

#include <string_view>
#include <utility>

namespace quendrel {

namespace {

std::string usageLine()
{
    return std::string("Usage: ") + EncodeProgram + " [--placeholder] [--] [ADDRESS...]\n";
}

std::string helpText()
{
    // LINK-TEXT is spelled out in this text, so it has to change along with SLinkText. The
    // literals around QUENDREL_NAME join at compile time, which requires the macro to be a string
    // literal.
    return usageLine() +
           "Writes the mailto link of each ADDRESS, or of each line of standard input when\n"
           "no ADDRESS is given, as one line of HTML in which the scheme and every character\n"
           "of the address are decimal character references, exactly as the " QUENDREL_NAME "\n"
           "window encodes it. A refused address is named on standard error.\n"
           "\n"
           "  --placeholder  use LINK-TEXT as the link text instead of the address\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "  --             take every further argument as an address\n"
           "\n"
           "Exit status: 0 when every address was encoded, 1 when any was refused, 2 for an\n"
           "unknown option or when reading or writing failed.\n";
}

std::string versionText()
{
    return std::string(EncodeProgram) + " (" QUENDREL_NAME ") " QUENDREL_VERSION "\n";
}

std::string refusal(std::string_view argument)
{
    return std::string(EncodeProgram) + ": unrecognized option '" + std::string(argument) + "'\n" +
           usageLine() + "Try '" + EncodeProgram + " --help' for more information.\n";
}

// A lone "-" and an empty argument are not options and therefore become operands.
bool isOption(std::string_view argument)
{
    return argument.size() > 1 && argument.front() == '-';
}

// Starts from fresh options, so operands and flags gathered before the deciding argument are
// dropped.
TEncodeOptions decided(TEncodeOptions::Action action, std::string text)
{
    TEncodeOptions options;
    options.action = action;
    options.text = std::move(text);
    return options;
}

} // namespace

// The first argument that decides an action wins: "--help --bogus" gives the help, "--bogus
// --help" the refusal.
TEncodeOptions ParseEncodeOptions(int argc, const char *const *argv)
{
    TEncodeOptions options;
    bool optionsEnded = false;
    // Starts at 1 to skip the program name; an argc of 0 leaves the options at their defaults.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || !isOption(argument)) {
            options.operands.emplace_back(argument);
        } else if (argument == "--") {
            // The first "--" is dropped itself; after it even "--help" or a second "--" is an
            // operand.
            optionsEnded = true;
        } else if (argument == "--placeholder") {
            options.addressAsText = false;
        } else if (argument == "--help") {
            return decided(TEncodeOptions::Action::Help, helpText());
        } else if (argument == "--version") {
            return decided(TEncodeOptions::Action::Version, versionText());
        } else {
            return decided(TEncodeOptions::Action::Refuse, refusal(argument));
        }
    }
    return options;
}

} // namespace quendrel
