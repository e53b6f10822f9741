#pragma once

#include <string>
#include <string_view>

namespace quendrel {

/// Opening of every anchor: the tag and the scheme "mailto:" as decimal character references.
inline constexpr std::string_view MailtoPrefix =
    "<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;";

/**
 * Builds the anchor for \a address (ISO-8859-1 bytes), every byte written as a decimal
 * character reference. The link text is the encoded address when \a addressAsText is true,
 * the placeholder SLinkText otherwise. The address is not checked.
 */
std::string BuildAnchor(std::string_view address, bool addressAsText);

} // namespace quendrel
