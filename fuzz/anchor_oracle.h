#pragma once

// What every fuzz target shares: a property that stops the run where it breaks, and a reading
// of the anchor's format written apart from the builder.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzoracle {

/// Stops the run with the property's name, so that libFuzzer keeps the input.
inline void require(bool condition, const char *property)
{
    if (condition)
        return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

/// Reads "&#<code>;" at pos, canonical decimal only; advances pos past it.
inline std::optional<char> readReference(std::string_view text, std::size_t &pos)
{
    if (text.substr(pos, 2) != "&#")
        return std::nullopt;
    std::size_t at = pos + 2;
    unsigned code = 0;
    const std::size_t firstDigit = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - firstDigit < 3)
        code = code * 10 + static_cast<unsigned>(text[at++] - '0');
    const std::size_t digits = at - firstDigit;
    if (digits == 0 || (digits > 1 && text[firstDigit] == '0') || code > 255)
        return std::nullopt;
    if (at >= text.size() || text[at] != ';')
        return std::nullopt;
    pos = at + 1;
    return static_cast<char>(code);
}

/// Decodes references from pos up to the first character that does not start one.
inline std::string readReferences(std::string_view text, std::size_t &pos)
{
    std::string decoded;
    while (const auto c = readReference(text, pos))
        decoded += *c;
    return decoded;
}

inline bool consume(std::string_view text, std::size_t &pos, std::string_view piece)
{
    if (text.substr(pos, piece.size()) != piece)
        return false;
    pos += piece.size();
    return true;
}

/// The anchor's whole format: a target that decodes to mailto: and the address, and as its
/// text the address again or the placeholder.
inline void requireAnchorOf(std::string_view anchor, std::string_view address, bool addressAsText)
{
    std::size_t pos = 0;
    require(consume(anchor, pos, "<A HREF=\""), "opening tag");
    require(readReferences(anchor, pos) == std::string("mailto:").append(address),
            "target decodes to mailto: and the address");
    require(consume(anchor, pos, "\">"), "attribute and tag closed");
    if (addressAsText)
        require(readReferences(anchor, pos) == address, "link text decodes to the address");
    else
        require(consume(anchor, pos, "LINK-TEXT"), "placeholder as link text");
    require(consume(anchor, pos, "</A>"), "closing tag");
    require(pos == anchor.size(), "nothing after the closing tag");
}

} // namespace fuzzoracle
