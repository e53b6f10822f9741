#pragma once

#include "addressrewriter.h"

#include <cstddef>
#include <string_view>

namespace quendrel {

/**
 * Protects the addresses of the HTML page \a page, well-formed UTF-8, wherever a browser
 * decodes character references: in text (title and textarea too), in every attribute value,
 * and, with JSON's escapes, in JSON scripts (application/json, application/ld+json and other
 * +json types, importmap, speculationrules). An attribute value that is a mailto URL, and a
 * mailto link's text that is its address alone, become decimal references whole, scheme and
 * all. What a browser reads as written (other scripts, style sheets, noscript, raw text,
 * comments, the doctype, tag and attribute names) is left and reported. Returns the number of
 * mailto links: a and area elements whose target is a mailto URL.
 */
std::size_t ProtectHtmlPage(AddressRewriter &rewriter, std::string_view page);

} // namespace quendrel
