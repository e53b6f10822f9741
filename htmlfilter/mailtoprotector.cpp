#include "mailtoprotector.h"

#include "characterreferences.h"
#include "decimalreference.h"
#include "htmltokenizer.h"
#include "mailtourl.h"
#include "utf8.h"

#include <algorithm>

namespace quendrel {

namespace {

// Writes each code point as its decimal reference, but for the few that no reference can
// stand for (a reference to 0x80 reads as U+20AC), which stay as they are.
void appendProtected(std::string &out, std::u32string_view text)
{
    // Room for any char32_t, not only code points: the optimiser cannot see that the
    // decoder never yields one beyond U+10FFFF, and warns of an overflow.
    char reference[DecimalReferenceLength(~char32_t{})];
    for (const char32_t code : text) {
        if (NumericReferenceValue(code) == code)
            out.append(reference, WriteDecimalReference(reference, code));
        else
            AppendUtf8(out, code);
    }
}

// Most links are no mailto links: their first character, past what the URL parser strips, is
// neither "m" nor the "&" of a reference that might stand for it.
bool mayBeMailto(std::string_view href)
{
    const auto *const first = std::find_if(
        href.begin(), href.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    return first != href.end() && (*first == 'm' || *first == 'M' || *first == '&');
}

bool isLinkElement(const StartTag &tag)
{
    if (tag.owner != AttributeOwner::NewElement)
        return false;
    return (tag.ns != Namespace::MathMl && EqualIgnoringAsciiCase(tag.name, "a")) ||
           (tag.ns == Namespace::Html && EqualIgnoringAsciiCase(tag.name, "area"));
}

const TagAttribute *linkTarget(const StartTag &tag)
{
    const TagAttribute *href = tag.attribute("href");
    if (href == nullptr && tag.ns == Namespace::Svg)
        href = tag.attribute("xlink:href");
    return href;
}

class Protector
{
public:
    explicit Protector(std::string_view html)
        : m_html(html)
    {
        m_out.reserve(html.size());
    }

    ProtectedPage run()
    {
        HtmlTokenizer tokenizer(m_html);
        while (const StartTag *tag = tokenizer.next()) {
            if (isLinkElement(*tag))
                protectLink(*tag);
        }
        m_out.append(m_html.substr(m_copied));
        return {std::move(m_out), m_links};
    }

private:
    void protectLink(const StartTag &tag)
    {
        const TagAttribute *href = linkTarget(tag);
        if (href == nullptr || !mayBeMailto(href->value))
            return;
        const std::u32string url = DecodeCharacterReferences(
            m_html.substr(href->valueBegin, href->valueEnd - href->valueBegin),
            ReferenceContext::AttributeValue);
        const std::u32string target = UrlBeforeScheme(url);
        if (!StartsWithMailto(target))
            return;
        ++m_links;
        const char quote = href->quote != 0 ? href->quote : '"';
        replace(href->valueBegin - (href->quote != 0), href->valueEnd + (href->quote != 0), [&] {
            m_out += quote;
            appendProtected(m_out, url);
            m_out += quote;
        });
        std::u32string_view address = std::u32string_view(target).substr(MailtoScheme.size());
        address = address.substr(0, address.find(U'?'));
        if (EqualIgnoringAsciiCase(tag.name, "a") && !(tag.ns == Namespace::Svg && tag.selfClosing))
            protectLinkText(tag.end, address);
    }

    // The link text is protected only where it is one text, the address alone, up to "</a>".
    void protectLinkText(std::size_t start, std::u32string_view address)
    {
        const std::size_t end = m_html.find('<', start);
        if (address.empty() || end == std::string_view::npos ||
            !(EqualIgnoringAsciiCase(m_html.substr(end, 3), "</a") && end + 3 < m_html.size() &&
              std::string_view(" \t\n\f\r/>").find(m_html[end + 3]) != std::string_view::npos))
            return;
        const std::string_view text = TrimAsciiWhitespace(m_html.substr(start, end - start));
        if (DecodeCharacterReferences(text, ReferenceContext::Text) != address)
            return;
        const auto textStart = static_cast<std::size_t>(text.data() - m_html.data());
        replace(textStart, textStart + text.size(), [&] { appendProtected(m_out, address); });
    }

    template <typename Write> void replace(std::size_t begin, std::size_t end, Write write)
    {
        m_out.append(m_html.substr(m_copied, begin - m_copied));
        write();
        m_copied = end;
    }

    std::string_view m_html;
    std::string m_out;
    std::size_t m_copied = 0;
    std::size_t m_links = 0;
};

} // namespace

std::optional<ProtectedPage> ProtectMailtoLinks(std::string_view html)
{
    if (!IsValidUtf8(html))
        return std::nullopt;
    return Protector(html).run();
}

} // namespace quendrel
