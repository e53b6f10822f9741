#include "addressrewriter.h"

#include "addressfinder.h"
#include "characterreferences.h"
#include "decimalreference.h"
#include "utf8.h"

#include <algorithm>

namespace quendrel {

void AppendCharacterReference(std::string &out, char32_t code)
{
    // A reference to a number from 0x80 to 0x9F reads as another character; those stay.
    if (NumericReferenceValue(code) != code) {
        AppendUtf8(out, code);
        return;
    }
    char reference[LongestDecimalReference];
    out.append(reference, WriteDecimalReference(reference, code));
}

AddressRewriter::AddressRewriter(std::string_view source)
    : m_source(source)
{}

bool AddressRewriter::mayHoldAddress(std::size_t begin, std::size_t end) const
{
    return m_source.substr(begin, end - begin).find('@') != std::string_view::npos;
}

bool AddressRewriter::isLegible(const DecodedText &text, std::size_t first, std::size_t last) const
{
    const std::u32string_view codes = text.codes().substr(first, last - first);
    const std::size_t at = first + codes.find(U'@');
    return text.sourceEnd(at + 1) - text.sourceBegin(at) == 1 &&
           m_source[text.sourceBegin(at)] == '@';
}

void AddressRewriter::protect(const DecodedText &text, EscapeFunction escape,
                              std::string_view before, std::string_view after)
{
    for (const AddressSpan &span : FindAddresses(text.codes())) {
        if (!isLegible(text, span.begin, span.end))
            continue;
        const std::size_t begin = text.sourceBegin(span.begin);
        m_result.bytes.append(m_source.substr(m_copied, begin - m_copied));
        m_result.bytes += before;
        for (const char32_t code : text.codes().substr(span.begin, span.end - span.begin))
            escape(m_result.bytes, code);
        m_result.bytes += after;
        m_copied = text.sourceEnd(span.end);
        m_result.occurrences.push_back({begin, {}});
    }
}

void AddressRewriter::replace(std::size_t begin, std::size_t end, std::string_view replacement,
                              std::size_t at)
{
    if (m_source.substr(begin, end - begin) == replacement)
        return;
    m_result.bytes.append(m_source.substr(m_copied, begin - m_copied));
    m_result.bytes += replacement;
    m_copied = end;
    m_result.occurrences.push_back({at, {}});
}

void AddressRewriter::leave(const DecodedText &text, std::string_view why)
{
    for (const AddressSpan &span : FindAddresses(text.codes())) {
        if (isLegible(text, span.begin, span.end))
            m_result.occurrences.push_back({text.sourceBegin(span.begin), why});
    }
}

void AddressRewriter::leaveWritten(std::size_t begin, std::size_t end, bool utf8,
                                   std::string_view why)
{
    if (mayHoldAddress(begin, end))
        leave(DecodeWritten(m_source, begin, end, utf8), why);
}

ProtectionResult AddressRewriter::finish()
{
    m_result.bytes.append(m_source.substr(m_copied));
    m_copied = m_source.size();
    // Protected and left ones are added by different passes over nested sections.
    std::stable_sort(
        m_result.occurrences.begin(), m_result.occurrences.end(),
        [](const AddressOccurrence &a, const AddressOccurrence &b) { return a.offset < b.offset; });
    return std::move(m_result);
}

} // namespace quendrel
