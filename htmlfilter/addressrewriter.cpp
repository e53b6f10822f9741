#include "addressrewriter.h"

#include "addressfinder.h"
#include "characterreferences.h"
#include "decimalreference.h"
#include "utf8.h"

#include <algorithm>

namespace quendrel {

namespace {

// How far from its "@" an address that no part accounts for is looked for, at the most.
constexpr std::size_t AddressWindow = 512;

// Where \a at starts a character of \a bytes: UTF-8 continuation bytes belong to the one before.
bool startsCharacter(std::string_view bytes, std::size_t at, bool utf8)
{
    return !utf8 || at == bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80;
}

} // namespace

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
        m_accounted.emplace_back(begin, m_copied);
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
    m_accounted.emplace_back(begin, end);
}

void AddressRewriter::leave(const DecodedText &text, std::string_view why)
{
    for (const AddressSpan &span : FindAddresses(text.codes())) {
        if (isLegible(text, span.begin, span.end)) {
            m_result.occurrences.push_back({text.sourceBegin(span.begin), why});
            m_accounted.emplace_back(text.sourceBegin(span.begin), text.sourceEnd(span.end));
        }
    }
}

void AddressRewriter::leaveWritten(std::size_t begin, std::size_t end, bool utf8,
                                   std::string_view why)
{
    if (mayHoldAddress(begin, end))
        leave(DecodeWritten(m_source, begin, end, utf8), why);
}

// What the harvester reads across the parts a format's reader sees apart, such as an attribute's
// name and its value, or in markup a parser drops: every "@" written as itself that no part
// accounts for is looked at in the bytes around it, as they are written.
void AddressRewriter::leaveUnaccounted(bool utf8)
{
    std::sort(m_accounted.begin(), m_accounted.end());
    auto accounted = m_accounted.begin();
    for (std::size_t at = m_source.find('@'); at != std::string_view::npos;
         at = m_source.find('@', at + 1)) {
        while (accounted != m_accounted.end() && accounted->second <= at)
            ++accounted;
        if (accounted != m_accounted.end() && accounted->first <= at)
            continue;
        std::size_t begin = at - std::min(at, AddressWindow);
        while (!startsCharacter(m_source, begin, utf8))
            ++begin;
        std::size_t end = std::min(m_source.size(), at + AddressWindow);
        while (!startsCharacter(m_source, end, utf8))
            ++end;
        const DecodedText around = DecodeWritten(m_source, begin, end, utf8);
        for (const AddressSpan &span : FindAddresses(around.codes())) {
            if (around.sourceBegin(span.begin) <= at && at < around.sourceEnd(span.end))
                m_result.occurrences.push_back({around.sourceBegin(span.begin), "in markup"});
        }
    }
}

ProtectionResult AddressRewriter::finish(bool utf8)
{
    leaveUnaccounted(utf8);
    m_result.bytes.append(m_source.substr(m_copied));
    m_copied = m_source.size();
    // Protected and left ones are added by different passes over nested sections.
    std::stable_sort(
        m_result.occurrences.begin(), m_result.occurrences.end(),
        [](const AddressOccurrence &a, const AddressOccurrence &b) { return a.offset < b.offset; });
    return std::move(m_result);
}

} // namespace quendrel
