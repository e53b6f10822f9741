/*
 * Checks, decodes and encodes UTF-8. IsValidUtf8 makes all the checks on ranges and lengths, while
 * ReadUtf8 makes none and needs text that would pass them. Both take the length of a sequence from
 * its first byte through the same helper.
 */
#include "utf8.h"

namespace quendrel {

namespace {

constexpr bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the top bits 10, that is 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// Number of bytes of the sequence that \a lead starts, 0 for a byte that starts none.
constexpr std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start two-byte forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 upwards end here.
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(lead);
        // A sequence cut off by the end of the text fails here, before the loop reads its bytes.
        if (length == 0 || bytes.size() - at < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(bytes[at + k])))
                return false;
        }
        // The second byte's range rules out overlong forms, surrogates and codes past U+10FFFF.
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        // For example, ED A0 80 would decode to the surrogate U+D800.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        at += length;
    }
    return true;
}

char32_t ReadUtf8(std::string_view bytes, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = sequenceLength(lead);
    // A byte that starts no sequence is returned as it is, so the position moves on in every case.
    if (length <= 1) {
        ++at;
        return lead;
    }
    // Indexed by the length; the first two entries are unused. E2 82 AC gives 0x02, then 0x82,
    // then 0x20AC.
    constexpr unsigned char LeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t code = lead & LeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(bytes[at + k]) & 0x3F);
    at += length;
    return code;
}

// The reverse of ReadUtf8: U+20AC is below 0x10000 and gives E2, 82, AC. The value is not checked.
void AppendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace quendrel
