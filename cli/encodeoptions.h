#pragma once

#include <string>
#include <vector>

namespace quendrel {

/// Exit statuses of quendrel-encode.
namespace EncodeStatus {
inline constexpr int Success = 0; ///< Every address was encoded.
inline constexpr int Refused = 1; ///< At least one address was refused; the others were encoded.
inline constexpr int Trouble = 2; ///< The command line was refused, or reading or writing failed.
} // namespace EncodeStatus

/// The program's name in its messages, whatever the file is called.
inline constexpr char EncodeProgram[] = "quendrel-encode";

/// What the command line of quendrel-encode asks for.
struct TEncodeOptions {
    enum class Action { EncodeAddresses, ProtectHtml, ProtectSite, Help, Version, Refuse };

    Action action = Action::EncodeAddresses;
    /// False with --placeholder: LINK-TEXT is the link text, as with the window's check box
    /// cleared.
    bool addressAsText = true;
    /// The arguments that are not options, in their order.
    std::vector<std::string> operands;
    /// What to print: the usage, the version, or the refusal with the usage; empty otherwise.
    std::string text;
    /// With --html and --in-place: the operands are pages to rewrite in place.
    bool inPlace = false;
    /// With --site and --check: the folders are only checked, nothing is written.
    bool checkOnly = false;
    /// With --site and --quiet: only the addresses left legible are reported.
    bool quiet = false;
};

/**
 * Reads the arguments after argv[0]. Options may stand anywhere before "--", after which every
 * argument is an operand, as is a lone "-"; the first --help, --version or unknown option
 * decides. With --html the operands are files, taken only with --in-place, so that a mistyped
 * command never writes pages to the terminal; with --site they are folders, one at least.
 */
TEncodeOptions ParseEncodeOptions(int argc, const char *const *argv);

} // namespace quendrel
