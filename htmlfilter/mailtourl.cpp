#include "mailtourl.h"

#include <algorithm>

namespace quendrel {

bool StartsWithMailto(std::u32string_view url)
{
    return url.size() >= MailtoScheme.size() &&
           std::equal(MailtoScheme.begin(), MailtoScheme.end(), url.begin(),
                      [](char32_t scheme, char32_t c) {
                          return scheme == (c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
                      });
}

} // namespace quendrel
