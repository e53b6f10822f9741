/*
 * Puts each message together as one string in writeLine, which both overloads share, before
 * handing it to standard error.
 */
#include "diagnostic.h"

#include "encodeoptions.h"
#include "escapedtext.h"
#include "standardstreams.h"

#include <string>

namespace quendrel {

namespace {

constexpr int StandardError = 2;

// The flag, not an empty name, tells the two forms apart, so an empty name still gets its colon.
void writeLine(std::string_view name, bool named, std::string_view what) noexcept
{
    try {
        std::string line = std::string(EncodeProgram) + ": ";
        if (named)
            line += EscapedText(name) + ": ";
        // Without a line feed find() gives npos, and substr() takes the whole text.
        line += what.substr(0, what.find('\n'));
        line += '\n';
        WriteStandardStream(StandardError, line);
    } catch (...) {
        // Without memory for the line, a fixed one still says that something went wrong.
        constexpr std::string_view Fallback = "quendrel-encode: out of memory for a message\n";
        // The literal needs no allocation.
        WriteStandardStream(StandardError, Fallback);
    }
}

} // namespace

void ReportDiagnostic(std::string_view name, std::string_view what) noexcept
{
    writeLine(name, true, what);
}

void ReportDiagnostic(std::string_view what) noexcept
{
    writeLine({}, false, what);
}

} // namespace quendrel
