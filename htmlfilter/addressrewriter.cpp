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
        copyUpTo(begin);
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
    copyUpTo(begin);
    m_result.bytes += replacement;
    m_copied = end;
    m_result.occurrences.push_back({at, {}});
}

void AddressRewriter::leave(const DecodedText &text, std::string_view why)
{
    for (const AddressSpan &span : FindAddresses(text.codes())) {
        if (isLegible(text, span.begin, span.end)) {
            m_result.occurrences.push_back({text.sourceBegin(span.begin), why});
            const std::size_t at = span.begin + text.codes().substr(span.begin).find(U'@');
            m_leftAt.push_back(text.sourceBegin(at));
        }
    }
}

void AddressRewriter::leaveWritten(std::size_t begin, std::size_t end, bool utf8,
                                   std::string_view why)
{
    if (mayHoldAddress(begin, end))
        leave(DecodeWritten(m_source, begin, end, utf8), why);
}

void AddressRewriter::copyUpTo(std::size_t end)
{
    m_copies.push_back({m_result.bytes.size(), m_copied, end - m_copied});
    m_result.bytes.append(m_source.substr(m_copied, end - m_copied));
}

// What the harvester reads in the result across the parts a format's reader sees apart, such
// as an attribute's name and its value, or in markup a parser drops: every "@" there that no
// address left accounts for is looked at in the bytes around it. Each "@" of the result is
// copied from the source, as no escape writes one.
void AddressRewriter::leaveUnaccounted(bool utf8)
{
    const std::string_view result = m_result.bytes;
    std::sort(m_leftAt.begin(), m_leftAt.end());
    for (std::size_t at = result.find('@'); at != std::string_view::npos;
         at = result.find('@', at + 1)) {
        if (std::binary_search(m_leftAt.begin(), m_leftAt.end(), sourceOffset(at)))
            continue;
        std::size_t begin = at - std::min(at, AddressWindow);
        while (!startsCharacter(result, begin, utf8))
            ++begin;
        std::size_t end = std::min(result.size(), at + AddressWindow);
        while (!startsCharacter(result, end, utf8))
            ++end;
        const DecodedText around = DecodeWritten(result, begin, end, utf8);
        for (const AddressSpan &span : FindAddresses(around.codes())) {
            if (around.sourceBegin(span.begin) <= at && at < around.sourceEnd(span.end))
                m_result.occurrences.push_back(
                    {sourceOffset(around.sourceBegin(span.begin)), "in markup"});
        }
    }
}

// Where the byte at \a offset of the result comes from: its own byte in a copied run, the
// start of what was rewritten otherwise.
std::size_t AddressRewriter::sourceOffset(std::size_t offset) const
{
    auto copy = std::upper_bound(
        m_copies.begin(), m_copies.end(), offset,
        [](std::size_t value, const Copy &run) { return value < run.resultBegin; });
    if (copy == m_copies.begin())
        return 0;
    --copy;
    return copy->sourceBegin + std::min(offset - copy->resultBegin, copy->length);
}

ProtectionResult AddressRewriter::finish(bool utf8)
{
    copyUpTo(m_source.size());
    m_copied = m_source.size();
    leaveUnaccounted(utf8);
    // Protected and left ones are added by different passes over nested sections.
    std::stable_sort(
        m_result.occurrences.begin(), m_result.occurrences.end(),
        [](const AddressOccurrence &a, const AddressOccurrence &b) { return a.offset < b.offset; });
    return std::move(m_result);
}

} // namespace quendrel
