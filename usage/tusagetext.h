#pragma once

#include <string>
#include <vector>

namespace quendrel {

/**
 * A program's usage, written once as blocks of text and laid out for where it is shown: on a
 * terminal wrapped to 79 columns with the options in two columns, or in a message box as
 * paragraphs that the box itself flows to its width, one for each option.
 */
class TUsageText
{
public:
    /// A line shown as it is, such as a synopsis; consecutive lines form one block.
    TUsageText &line(std::string text);
    /// A paragraph of its own.
    TUsageText &paragraph(std::string text);
    /// An option and what it does; consecutive options form one block.
    TUsageText &option(std::string name, std::string description);

    /// Every line at most 79 columns wide, wherever a word allows it; blocks apart by a blank line.
    std::string forTerminal() const;
    /// Each line, paragraph and option on one line of its own; blocks apart by a blank line.
    std::string forBox() const;

private:
    enum class Kind { Line, Paragraph, Option };
    struct Part {
        Kind kind;
        std::string name; ///< The option; empty for the other kinds.
        std::string text;
    };

    bool startsBlock(std::size_t index) const;

    std::vector<Part> m_parts;
};

} // namespace quendrel
