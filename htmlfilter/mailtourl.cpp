/*
 * Strips a decoded attribute value as a URL parser does and then tests it for the mailto scheme,
 * so a tab inside the scheme does not stop a match.
 */
#include "mailtourl.h"

#include <algorithm>
#include <iterator>

namespace quendrel {

std::u32string UrlBeforeScheme(std::u32string_view value)
{
    const auto isC0ControlOrSpace = [](char32_t c) { return c <= U' '; };
    while (!value.empty() && isC0ControlOrSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isC0ControlOrSpace(value.back()))
        value.remove_suffix(1);
    std::u32string url;
    url.reserve(value.size());
    std::copy_if(value.begin(), value.end(), std::back_inserter(url),
                 [](char32_t c) { return c != U'\t' && c != U'\n' && c != U'\r'; });
    return url;
}

bool StartsWithMailto(std::u32string_view url)
{
    return url.size() >= MailtoScheme.size() &&
           std::equal(MailtoScheme.begin(), MailtoScheme.end(), url.begin(),
                      [](char32_t scheme, char32_t c) {
                          // Just c is folded, since MailtoScheme is lowercase already: U'M' - U'A'
                          // + U'a' gives U'm'.
                          return scheme == (c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
                      });
}

} // namespace quendrel
