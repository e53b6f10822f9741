// Reads any argument vector in any environment: the verdict keeps to its statuses and its
// streams, --help and --version first always answer, a display in DISPLAY always counts for the
// default platform, and no text holds a character that a terminal would obey.

#include "anchor_oracle.h"
#include "tcommandline.h"

#include "quendrel_config.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzoracle::require;
using Outcome = TCommandLine::Outcome;

constexpr std::array Variables{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// The length of the well-formed UTF-8 character at the start of text, 0 for none; C0, DEL
// and C1 controls count as none, the line feed that ends each line aside.
std::size_t printableLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed =
        code >= Smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return wellFormed && (code < 0x80 || code > 0x9F) ? length : 0;
}

void requireSafeLines(std::string_view text)
{
    require(text.empty() || text.back() == '\n', "every line ends");
    while (!text.empty()) {
        if (text.front() == '\n') {
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = printableLength(text);
        require(length > 0, "no control character and nothing but UTF-8 in what is printed");
        text.remove_prefix(length);
    }
}

int expectedStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NoDisplay:
        return 1;
    case Outcome::BadArgument:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// The input split at its NUL bytes: the first piece's bits say which variables are set, whose
// values are the pieces after it in the order above; the rest are the arguments.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> pieces;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        pieces.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const unsigned set = pieces.empty() || pieces[0].empty() ? 0 : pieces[0][0];
    std::size_t next = 1;
    std::map<std::string, std::string> environment;
    for (std::size_t i = 0; i < Variables.size(); ++i) {
        if (set & (1U << i))
            environment[Variables[i]] = next < pieces.size() ? pieces[next++] : "";
    }
    std::vector<const char *> argv{"quendrel"};
    for (std::size_t i = next; i < pieces.size(); ++i)
        argv.push_back(pieces[i].c_str());
    const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
    argv.push_back(nullptr);

    const TCommandLine line(static_cast<int>(argv.size() - 1), argv.data(), [&](const char *name) {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });

    const Outcome outcome = line.outcome();
    require(line.exitStatus() == expectedStatus(outcome), "status follows the verdict");
    require(line.text().empty() == (outcome == Outcome::OpenWindow), "text for every answer");
    require(line.toStandardOutput() == (outcome == Outcome::Help || outcome == Outcome::Version),
            "only the usage and the version on standard output");
    requireSafeLines(line.text());
    requireSafeLines(line.platformFailure());
    if (!arguments.empty() && arguments[0] == "--help")
        require(outcome == Outcome::Help, "--help first answers");
    if (!arguments.empty() && arguments[0] == "--version")
        require(line.text() == QUENDREL_NAME " " QUENDREL_VERSION "\n", "--version first answers");
    const bool platformNamed =
        environment.count("QT_QPA_PLATFORM") != 0 ||
        std::any_of(arguments.begin(), arguments.end(), [](const std::string &argument) {
            return argument == "-platform" || argument == "--platform";
        });
    const auto display = environment.find("DISPLAY");
    if (!platformNamed && display != environment.end() && !display->second.empty())
        require(outcome != Outcome::NoDisplay, "DISPLAY counts for the default platform");
    return 0;
}
