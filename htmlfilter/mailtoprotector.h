#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quendrel {

/// A page with its mailto links protected, and how many links there were.
struct ProtectedPage {
    std::string html;
    std::size_t links = 0;
};

/**
 * Rewrites every mailto link of the UTF-8 page \a html: the href of each a and area element
 * whose value, as a parser reads it, begins with "mailto:" becomes that value with every
 * character a decimal character reference, and so does a link text that is the link's address
 * alone. Every other byte stays as it is, and a parser reads the same document from the result.
 * nullopt when \a html is not well-formed UTF-8.
 */
std::optional<ProtectedPage> ProtectMailtoLinks(std::string_view html);

} // namespace quendrel
