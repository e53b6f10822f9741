/*
 * Checks the two layouts of a usage text: forTerminal(), wrapped to 79 columns with aligned
 * options, and forBox(), which leaves line breaking to the box. Each test chains calls on a
 * TUsageText and compares the whole output, so blank lines and the final line feed count too.
 * sample() feeds the same content to both layouts.
 */
#include "tusagetext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quendrel::TUsageText;

// The line feed that ends the text adds no empty last entry, as getline() finds nothing after it.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string repeated(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Appended piece by piece: GCC 12 warns of overlapping copies in chains of operator+.
std::string joined(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string &piece : pieces)
        text += piece;
    return text;
}

// Too long for one terminal line: it breaks after "written as" at column 77, because "decimal"
// would reach column 85.
const std::string Sentence = "Opens the window, which turns an e-mail address into a mailto link "
                             "written as decimal character references, for any web page.";

TUsageText sample()
{
    return TUsageText()
        .line("Usage: program [--help]")
        .line("       program --long-option-name")
        .paragraph(Sentence)
        .option("--help", "show this help and exit")
        .option("--long-option-name", "a description long enough to need a second line on a "
                                      "terminal of eighty columns, so that it hangs")
        .paragraph("Exit status: 0.");
}

TEST(TUsageText, TerminalWrapsAtColumn79WithOptionsInTwoColumns)
{
    // Descriptions start after 22 columns: 2 of indent, 18 for the longest option name and 2 of
    // gap. The continuation line hangs at the same place. Consecutive line() calls and consecutive
    // options stay together, while a blank line sets off each paragraph and the group of options.
    EXPECT_EQ(sample().forTerminal(),
              "Usage: program [--help]\n"
              "       program --long-option-name\n"
              "\n"
              "Opens the window, which turns an e-mail address into a mailto link written as\n"
              "decimal character references, for any web page.\n"
              "\n"
              "  --help              show this help and exit\n"
              "  --long-option-name  a description long enough to need a second line on a\n"
              "                      terminal of eighty columns, so that it hangs\n"
              "\n"
              "Exit status: 0.\n");
}

TEST(TUsageText, BoxKeepsEachParagraphAndOptionOnOneLine)
{
    // Here an option is joined to its description by a colon and a space, without padding, and the
    // long texts stay unwrapped.
    EXPECT_EQ(sample().forBox(),
              joined({"Usage: program [--help]\n"
                      "       program --long-option-name\n"
                      "\n",
                      Sentence,
                      "\n"
                      "\n"
                      "--help: show this help and exit\n"
                      "--long-option-name: a description long enough to need a second line on a "
                      "terminal of eighty columns, so that it hangs\n"
                      "\n"
                      "Exit status: 0.\n"}));
}

// An umlaut takes two bytes and one column: 79 of them fill a line, the 80th starts the next.
TEST(TUsageText, TerminalCountsCharactersNotBytes)
{
    // 40 + 1 + 38 = 79 columns but 157 bytes, so a count of bytes would wrap this line too early.
    const std::string full = joined({repeated("ä", 40), " ", repeated("ö", 38)});
    EXPECT_EQ(TUsageText().paragraph(full).forTerminal(), joined({full, "\n"}));
    // One more umlaut makes 80 columns; the line breaks at its only space, which the line feed
    // replaces.
    EXPECT_EQ(TUsageText().paragraph(joined({full, "ö"})).forTerminal(),
              joined({repeated("ä", 40), "\n", repeated("ö", 39), "\n"}));
}

TEST(TUsageText, WordWiderThanTheTerminalStandsAloneUnbroken)
{
    // 1 + 15 * 7 = 106 characters, more than a line holds. The words around it must not share its
    // line, hence three lines.
    const std::string path = joined({"/", repeated("folder/", 15)});
    const std::vector<std::string> lines =
        linesOf(TUsageText().paragraph(joined({"Reads ", path, " first."})).forTerminal());
    EXPECT_EQ(lines, (std::vector<std::string>{"Reads", path, "first."}));
}

} // namespace
