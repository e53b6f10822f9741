#pragma once

#include "addressrewriter.h"

#include <string_view>

namespace quendrel {

/// True when \a bytes begin like an XML document whose root element is a feed or a sitemap:
/// rss, feed, urlset or sitemapindex, with or without a prefix.
bool IsFeedOrSitemap(std::string_view bytes);

/**
 * Protects the addresses of the well-formed XML document \a source, UTF-8: in text and
 * attribute values with decimal character references, in CDATA sections by closing the
 * section around the references, so that a parser reads the same document. Those in comments,
 * processing instructions and the document type declaration are left. False, and nothing
 * written, when \a source is not well-formed.
 */
bool ProtectXmlDocument(AddressRewriter &rewriter, std::string_view source);

} // namespace quendrel
