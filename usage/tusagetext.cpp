#include "tusagetext.h"

#include <algorithm>
#include <string_view>

namespace quendrel {

namespace {

// Wide enough for an 80-column terminal, which wraps a line of 80 before its line feed.
constexpr std::size_t TerminalColumns = 79;
// Before an option's name, and between the longest name and its description.
constexpr std::size_t OptionIndent = 2;
constexpr std::size_t OptionGap = 2;

// Columns of UTF-8 text: one for each character, whose continuation bytes take none.
std::size_t columns(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// The words of text filled into lines of at most width columns after indent columns of blanks;
// the first line starts at column start instead, already written by the caller. A word wider
// than a line stands alone on it.
std::string filled(std::string_view text, std::size_t start, std::size_t indent, std::size_t width)
{
    std::string lines;
    std::size_t column = start;
    bool lineEmpty = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
        if (word.empty())
            continue;
        if (!lineEmpty && column + 1 + columns(word) > width) {
            lines += '\n' + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += columns(word);
        lineEmpty = false;
    }
    return lines + '\n';
}

} // namespace

TUsageText &TUsageText::line(std::string text)
{
    m_parts.push_back({Kind::Line, {}, std::move(text)});
    return *this;
}

TUsageText &TUsageText::paragraph(std::string text)
{
    m_parts.push_back({Kind::Paragraph, {}, std::move(text)});
    return *this;
}

TUsageText &TUsageText::option(std::string name, std::string description)
{
    m_parts.push_back({Kind::Option, std::move(name), std::move(description)});
    return *this;
}

bool TUsageText::startsBlock(std::size_t index) const
{
    return index > 0 && (m_parts[index].kind == Kind::Paragraph ||
                         m_parts[index].kind != m_parts[index - 1].kind);
}

std::string TUsageText::forTerminal() const
{
    std::size_t nameColumns = 0;
    for (const Part &part : m_parts) {
        if (part.kind == Kind::Option)
            nameColumns = std::max(nameColumns, columns(part.name));
    }
    const std::size_t descriptionColumn = OptionIndent + nameColumns + OptionGap;
    std::string text;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        if (startsBlock(i))
            text += '\n';
        switch (part.kind) {
        case Kind::Line:
            text += part.text + '\n';
            break;
        case Kind::Paragraph:
            text += filled(part.text, 0, 0, TerminalColumns);
            break;
        case Kind::Option:
            text += std::string(OptionIndent, ' ') + part.name +
                    std::string(descriptionColumn - OptionIndent - columns(part.name), ' ') +
                    filled(part.text, descriptionColumn, descriptionColumn, TerminalColumns);
            break;
        }
    }
    return text;
}

std::string TUsageText::forBox() const
{
    std::string text;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        if (startsBlock(i))
            text += '\n';
        text += (part.kind == Kind::Option ? part.name + ": " : std::string()) + part.text + '\n';
    }
    return text;
}

} // namespace quendrel
