#pragma once

#include <string>
#include <string_view>

namespace quendrel {

/// True for the white space that HTML strips around a URL: space, tab, LF, FF, CR.
constexpr bool IsAsciiWhitespace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r';
}

/// \a text without the ASCII white space at its start and end.
template <typename View> View TrimAsciiWhitespace(View text)
{
    while (!text.empty() && IsAsciiWhitespace(static_cast<char32_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhitespace(static_cast<char32_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

/// The scheme of a mailto URL, as a parser compares it: ignoring ASCII case.
inline constexpr std::u32string_view MailtoScheme = U"mailto:";

/**
 * The decoded attribute value \a value as the URL parser reads it before the scheme: C0
 * controls and spaces at its start and end removed, and every tab, LF and CR inside it.
 */
std::u32string UrlBeforeScheme(std::u32string_view value);

/// True when \a url, as UrlBeforeScheme() gives it, begins with "mailto:" in any case.
bool StartsWithMailto(std::u32string_view url);

} // namespace quendrel
