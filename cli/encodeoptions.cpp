/*
 * Turns the command line into one TEncodeOptions value and writes nothing itself: help, version
 * and refusal texts travel in its text field. ParseEncodeOptions first collects flags and operands
 * in a single pass, where --help, --version or an unknown option ends the parsing at once. Only
 * then do the checked functions judge the combination, so the order in which options are given
 * does not matter to them. They either choose the action or replace the whole result with a
 * refusal.
 */
#include "encodeoptions.h"

#include "escapedtext.h"
#include "quendrel_config.h"

#include <string_view>
#include <utility>

namespace quendrel {

namespace {

// Shared by the help and every refusal, so a changed option has to be edited here as well as in
// the list of helpText().
std::string usageLine()
{
    return std::string("Usage: ") + EncodeProgram + " [--placeholder] [--] [ADDRESS...]\n" +
           "       " + EncodeProgram + " --html [--in-place [--] FILE...]\n" + "       " +
           EncodeProgram + " --site [--check] [--quiet] [--] FOLDER...\n";
}

std::string helpText()
{
    return usageLine() +
           "Writes the mailto link of each ADDRESS, or of each line of standard input when\n"
           "no ADDRESS is given, as one line of HTML in which the scheme and every character\n"
           "of the address are decimal character references, exactly as the " QUENDREL_NAME "\n"
           "window encodes it. A refused address is named on standard error.\n"
           "\n"
           "With --html it reads an HTML page in UTF-8 instead and writes it with every\n"
           "address a browser decodes, and the target of every mailto link, encoded the\n"
           "same way, as --site does; nothing else changes. Standard error says how many\n"
           "links there were.\n"
           "\n"
           "With --site it protects every address of the sites built in each FOLDER, in\n"
           "place: in HTML pages, XML feeds and sitemaps, and JSON files; every other file\n"
           "is only checked. Standard output gets a summary, then each address left\n"
           "legible as FILE:LINE:COLUMN: and why.\n"
           "\n"
           "  --placeholder  use LINK-TEXT as the link text instead of the address\n"
           "  --html         protect the addresses of the page on standard input\n"
           "  --in-place     with --html: rewrite each FILE in place instead\n"
           "  --site         protect every file of each FOLDER in place\n"
           "  --check        with --site: change nothing, report what is legible\n"
           "  --quiet        with --site: report only the addresses left legible\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "  --             take every further argument as an address\n"
           "\n"
           "Exit status: 0 when every address was encoded, 1 when any was refused, 2 for an\n"
           "unknown option or when reading or writing failed. With --html: 0 when every page\n"
           "was protected, 1 when any was refused or could not be replaced, 2 for a usage\n"
           "error or when standard output could not be written. With --site: 0 when no\n"
           "address is left legible, 1 when one is or a file could not be read or replaced,\n"
           "2 for a usage error.\n";
}

std::string versionText()
{
    // Name and version are joined to their neighbours at compile time, so both macros must be
    // string literals.
    return std::string(EncodeProgram) + " (" QUENDREL_NAME ") " QUENDREL_VERSION "\n";
}

std::string refusal(std::string_view reason)
{
    return std::string(EncodeProgram) + ": " + std::string(reason) + "\n" + usageLine() + "Try '" +
           EncodeProgram + " --help' for more information.\n";
}

bool isOption(std::string_view argument)
{
    // A lone "-" and an empty argument count as operands. The size test also keeps front() off an
    // empty view.
    return argument.size() > 1 && argument.front() == '-';
}

TEncodeOptions decided(TEncodeOptions::Action action, std::string text)
{
    // Starts from fresh options, so flags and operands gathered so far are dropped from a help,
    // version or refusal result.
    TEncodeOptions options;
    options.action = action;
    options.text = std::move(text);
    return options;
}

TEncodeOptions refused(std::string_view reason)
{
    return decided(TEncodeOptions::Action::Refuse, refusal(reason));
}

// The options that only go together, and the files that only --in-place takes.
TEncodeOptions checkedHtmlOptions(TEncodeOptions options, bool html)
{
    // Without --html this is the address mode: the options go back with their action untouched,
    // and operands may be present or not.
    if (!html)
        return options.inPlace ? refused("--in-place needs --html") : options;
    // A cleared addressAsText is the only trace --placeholder leaves, so it stands for the option
    // here and in checkedSiteOptions.
    if (!options.addressAsText)
        return refused("--placeholder does not go with --html");
    // Without --in-place the page comes from standard input, so an operand would have no use.
    // Together with the next test this means that operands are present exactly when --in-place is.
    if (!options.inPlace && !options.operands.empty())
        return refused("files are rewritten only with --in-place");
    if (options.inPlace && options.operands.empty())
        return refused("--in-place needs at least one FILE");
    options.action = TEncodeOptions::Action::ProtectHtml;
    return options;
}

// --site walks folders in place; it takes no other mode's options.
TEncodeOptions checkedSiteOptions(TEncodeOptions options, bool html)
{
    // When both options were given, the message names --html alone.
    if (html || options.inPlace)
        return refused(std::string(html ? "--html" : "--in-place") + " does not go with --site");
    if (!options.addressAsText)
        return refused("--placeholder does not go with --site");
    // There is no default folder, so a bare --site changes nothing.
    if (options.operands.empty())
        return refused("--site needs at least one FOLDER");
    options.action = TEncodeOptions::Action::ProtectSite;
    return options;
}

TEncodeOptions checkedModeOptions(TEncodeOptions options, bool html, bool site)
{
    // The site mode is settled first, because --check and --quiet belong to it alone; past this
    // point either one is an error. With both given, --check is the one named.
    if (site)
        return checkedSiteOptions(std::move(options), html);
    if (options.checkOnly || options.quiet)
        return refused(std::string(options.checkOnly ? "--check" : "--quiet") + " needs --site");
    return checkedHtmlOptions(std::move(options), html);
}

} // namespace

TEncodeOptions ParseEncodeOptions(int argc, const char *const *argv)
{
    TEncodeOptions options;
    bool html = false;
    bool site = false;
    bool optionsEnded = false;
    // Starts after the program's own name; with no arguments the loop is skipped and the defaults
    // go to the checks.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Operands may stand between options. After "--" everything is an operand: "-- --html"
        // yields the operand "--html", and a second "--" is kept as one too.
        if (optionsEnded || !isOption(argument)) {
            options.operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--placeholder") {
            options.addressAsText = false;
        } else if (argument == "--html") {
            html = true;
        } else if (argument == "--in-place") {
            options.inPlace = true;
        } else if (argument == "--site") {
            site = true;
        } else if (argument == "--check") {
            options.checkOnly = true;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--help") {
            // Returns before any combination is checked, so "--check --help" shows the help. An
            // unknown option further left is refused first.
            return decided(TEncodeOptions::Action::Help, helpText());
        } else if (argument == "--version") {
            return decided(TEncodeOptions::Action::Version, versionText());
        } else {
            return refused("unrecognized option '" + EscapedText(argument) + "'");
        }
    }
    // The flags html and site are not part of the options, so they are passed along for the
    // checks.
    return checkedModeOptions(std::move(options), html, site);
}

} // namespace quendrel
