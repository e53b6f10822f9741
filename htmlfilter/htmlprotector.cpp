#include "htmlprotector.h"

#include "characterreferences.h"
#include "htmltokenizer.h"
#include "jsonprotector.h"
#include "mailtourl.h"
#include "utf8.h"

#include <algorithm>

namespace quendrel {

namespace {

// The longest name of a named character reference, with its "&" and ";", and room to spare.
constexpr std::size_t LongestReferenceName = 40;

constexpr bool isAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char32_t asciiLower(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// The bytes a reference may take from the "&" at \a amp on: a number, or a name with the ";"
// or "=" after it, on which an attribute value's reading of a name without ";" depends.
std::size_t referenceCandidateEnd(std::string_view page, std::size_t amp, std::size_t end)
{
    std::size_t at = amp + 1;
    if (at < end && page[at] == '#')
        ++at;
    const std::size_t limit = std::min(end, amp + LongestReferenceName);
    while (at < limit && isAsciiAlphanumeric(page[at]))
        ++at;
    if (at < end && (page[at] == ';' || page[at] == '='))
        ++at;
    return at;
}

// Appends what the reference at \a amp stands for, with its bytes, and returns the end of it:
// the decoder reads the candidate, and what it leaves as written at the end is not part of it.
std::size_t appendReference(DecodedText &text, std::string_view page, std::size_t amp,
                            std::size_t end, ReferenceContext context)
{
    const std::size_t candidateEnd = referenceCandidateEnd(page, amp, end);
    const std::string_view candidate = page.substr(amp, candidateEnd - amp);
    const std::u32string decoded = DecodeCharacterReferences(candidate, context);
    if (decoded.size() == candidate.size() &&
        std::equal(decoded.begin(), decoded.end(), candidate.begin(),
                   [](char32_t d, char c) { return d == static_cast<unsigned char>(c); })) {
        text.append(U'&', amp, amp + 1);
        return amp + 1;
    }
    std::size_t kept = 0;
    while (kept + 1 < decoded.size() &&
           decoded[decoded.size() - 1 - kept] ==
               static_cast<unsigned char>(candidate[candidate.size() - 1 - kept]))
        ++kept;
    const std::size_t referenceEnd = candidateEnd - kept;
    for (std::size_t k = 0; k < decoded.size() - kept; ++k)
        text.append(decoded[k], k == 0 ? amp : referenceEnd, referenceEnd);
    return referenceEnd;
}

// The bytes begin..end as a parser reads them, references decoded. Line breaks and U+0000
// stay as they are written: no address holds them.
DecodedText decodeHtml(std::string_view page, std::size_t begin, std::size_t end,
                       ReferenceContext context)
{
    DecodedText text;
    std::size_t at = begin;
    while (at < end) {
        const std::size_t start = at;
        if (page[at] == '&') {
            at = appendReference(text, page, at, end, context);
        } else {
            const char32_t code = ReadUtf8(page, at);
            text.append(code, start, at);
        }
    }
    return text;
}

// Whether \a value, as written, can begin with "mailto:" once it is decoded and read as a URL.
bool mayStartMailto(std::string_view value)
{
    std::size_t first = 0;
    while (first < value.size() && static_cast<unsigned char>(value[first]) <= ' ')
        ++first;
    return first < value.size() &&
           (value[first] == 'm' || value[first] == 'M' || value[first] == '&');
}

bool isJsonType(std::string_view type)
{
    std::string essence;
    for (const char c : TrimAsciiWhitespace(type.substr(0, type.find(';'))))
        essence += static_cast<char>(asciiLower(static_cast<char32_t>(c)));
    essence = std::string(TrimAsciiWhitespace(std::string_view(essence)));
    return essence == "application/json" || essence == "text/json" || essence.ends_with("+json") ||
           essence == "importmap" || essence == "speculationrules";
}

bool isLinkElement(const StartTag &tag)
{
    return (tag.ns != Namespace::MathMl && tag.id == TagId::A) ||
           (tag.ns == Namespace::Html && tag.id == TagId::Area);
}

const TagAttribute *linkTarget(const StartTag &tag)
{
    const TagAttribute *href = tag.attribute("href");
    if (href == nullptr && tag.ns == Namespace::Svg)
        href = tag.attribute("xlink:href");
    return href;
}

std::string_view reasonForRawText(const Token &token)
{
    if (token.state == TextState::ScriptData)
        return "in a script";
    if (token.state == TextState::Plaintext)
        return "in plaintext";
    if (token.state == TextState::CdataSection)
        return "in a CDATA section";
    if (token.element != nullptr && token.element->id == TagId::Style)
        return "in a style sheet";
    if (token.element != nullptr && token.element->id == TagId::Noscript)
        return "in noscript";
    return "in raw text";
}

class PageProtector
{
public:
    PageProtector(AddressRewriter &rewriter, std::string_view page)
        : m_rewriter(rewriter)
        , m_page(page)
    {}

    std::size_t run()
    {
        HtmlTokenizer tokenizer(m_page);
        while (const Token *token = tokenizer.nextToken()) {
            leaveDropped(token->begin);
            take(*token);
            m_covered = token->end;
        }
        flushLinkText(false);
        leaveDropped(m_page.size());
        return m_links;
    }

private:
    void leaveDropped(std::size_t next)
    {
        if (next > m_covered)
            m_rewriter.leaveWritten(m_covered, next, true, "in markup a parser drops");
    }

    void take(const Token &token)
    {
        if (m_linkText.begin != m_linkText.end)
            flushLinkText(token.kind == TokenKind::EndTag &&
                          EqualIgnoringAsciiCase(token.tag->name, "a"));
        else if (token.kind != TokenKind::Text)
            m_address.clear();
        switch (token.kind) {
        case TokenKind::StartTag:
        case TokenKind::EndTag:
            tag(*token.tag, token.kind == TokenKind::StartTag);
            break;
        case TokenKind::Text:
            text(token);
            break;
        case TokenKind::Comment:
            m_rewriter.leaveWritten(token.begin, token.end, true, "in a comment");
            break;
        case TokenKind::Doctype:
            m_rewriter.leaveWritten(token.begin, token.end, true, "in the doctype");
            break;
        }
    }

    void text(const Token &token)
    {
        const std::size_t begin = token.contentBegin;
        const std::size_t end = token.contentEnd;
        if (DecodesCharacterReferences(token.state)) {
            if (!m_address.empty() && token.state == TextState::Data) {
                m_linkText = {begin, end};
                return;
            }
            if (m_rewriter.mayHoldAddress(begin, end))
                m_rewriter.protect(decodeHtml(m_page, begin, end, ReferenceContext::Text),
                                   AppendCharacterReference);
        } else if (!(isJsonScript(token) && ProtectJsonText(m_rewriter, m_page, begin, end))) {
            m_rewriter.leaveWritten(begin, end, true, reasonForRawText(token));
        }
    }

    static bool isJsonScript(const Token &token)
    {
        if (token.state != TextState::ScriptData || token.element == nullptr)
            return false;
        const TagAttribute *type = token.element->attribute("type");
        return type != nullptr && isJsonType(type->value);
    }

    // The text of a mailto link that is its address alone is written as references whole, as
    // the window's anchor writes it, even where it is no address of the harvester's kind.
    void flushLinkText(bool endsLink)
    {
        const auto [begin, end] = m_linkText;
        m_linkText = {};
        const std::u32string address = std::move(m_address);
        m_address.clear();
        if (begin == end)
            return;
        const DecodedText linkText = decodeHtml(m_page, begin, end, ReferenceContext::Text);
        const std::u32string_view codes = linkText.codes();
        const std::size_t first = codes.find_first_not_of(U" \t\n\f\r");
        const std::size_t last = codes.find_last_not_of(U" \t\n\f\r");
        if (endsLink && first != std::u32string_view::npos &&
            codes.substr(first, last + 1 - first) == address) {
            std::string written;
            for (const char32_t code : address)
                AppendCharacterReference(written, code);
            m_rewriter.replace(linkText.sourceBegin(first), linkText.sourceEnd(last + 1), written,
                               linkText.sourceBegin(first));
        } else if (m_rewriter.mayHoldAddress(begin, end)) {
            m_rewriter.protect(linkText, AppendCharacterReference);
        }
    }

    // The attributes of an end tag, or of a start tag that opens no element, are dropped by a
    // parser, but a harvester reads them all the same.
    void tag(const StartTag &tag, bool start)
    {
        leaveOutsideValues(tag);
        const bool opensLink =
            start && tag.owner == AttributeOwner::NewElement && isLinkElement(tag);
        const TagAttribute *target = opensLink ? linkTarget(tag) : nullptr;
        for (const TagAttribute &attribute : tag.attributes) {
            if (attribute.valueBegin == attribute.valueEnd)
                continue;
            const bool mayBeMailto = mayStartMailto(attribute.value);
            if (!mayBeMailto &&
                !m_rewriter.mayHoldAddress(attribute.valueBegin, attribute.valueEnd))
                continue;
            const DecodedText value = decodeHtml(m_page, attribute.valueBegin, attribute.valueEnd,
                                                 ReferenceContext::AttributeValue);
            const std::u32string url = mayBeMailto ? UrlBeforeScheme(value.codes()) : U"";
            if (StartsWithMailto(url)) {
                protectMailto(attribute);
                if (&attribute == target)
                    link(tag, url);
            } else {
                m_rewriter.protect(value, AppendCharacterReference);
            }
        }
    }

    void link(const StartTag &tag, std::u32string_view url)
    {
        ++m_links;
        if (tag.id != TagId::A || (tag.ns == Namespace::Svg && tag.selfClosing))
            return;
        const std::u32string_view address = url.substr(MailtoScheme.size());
        m_address = address.substr(0, address.find(U'?'));
    }

    // Written as the value a parser reads, line breaks as it reads them too.
    void protectMailto(const TagAttribute &attribute)
    {
        const char quote = attribute.quote != 0 ? attribute.quote : '"';
        std::string written(1, quote);
        for (const char32_t code :
             DecodeCharacterReferences(attribute.value, ReferenceContext::AttributeValue))
            AppendCharacterReference(written, code);
        written += quote;
        const std::size_t quoted = attribute.quote != 0 ? 1 : 0;
        m_rewriter.replace(attribute.valueBegin - quoted, attribute.valueEnd + quoted, written,
                           attribute.valueBegin);
    }

    // Tag and attribute names a browser reads as written.
    void leaveOutsideValues(const StartTag &tag)
    {
        if (!m_rewriter.mayHoldAddress(tag.begin, tag.end))
            return;
        std::size_t from = tag.begin;
        for (const TagAttribute &attribute : tag.attributes) {
            if (attribute.valueBegin == attribute.valueEnd)
                continue;
            m_rewriter.leaveWritten(from, attribute.valueBegin, true, "in a tag");
            from = attribute.valueEnd;
        }
        m_rewriter.leaveWritten(from, tag.end, true, "in a tag");
    }

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    AddressRewriter &m_rewriter;
    std::string_view m_page;
    std::size_t m_covered = 0;
    std::size_t m_links = 0;
    std::u32string m_address; ///< of the mailto link just opened
    Range m_linkText;         ///< its text, until the next token says whether it ends the link
};

} // namespace

std::size_t ProtectHtmlPage(AddressRewriter &rewriter, std::string_view page)
{
    return PageProtector(rewriter, page).run();
}

} // namespace quendrel
