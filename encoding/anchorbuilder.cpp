#include "anchorbuilder.h"

#include "decimalreference.h"
#include "resourcestrings.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quendrel {

namespace {

constexpr std::string_view CloseAttribute = "\">";
constexpr std::string_view CloseAnchor = "</A>";

// "&#" + decimal code + ";" (at most six characters) in the low-addressed bytes of a word and
// its length in the last byte, so that one load and one store of constant size write a
// reference; the bytes past its length land where the next piece overwrites them.
using PackedReference = std::uint64_t;
constexpr std::size_t ReferenceWidth = sizeof(PackedReference);
constexpr std::size_t ShortestReference = DecimalReferenceLength(0);
constexpr int LengthShift = std::endian::native == std::endian::little ? 56 : 0;

// The encoded address is always followed by at least the two closing tags, which absorb the
// bytes written past its last reference.
static_assert(DecimalReferenceLength(255) < ReferenceWidth);
static_assert(ReferenceWidth - ShortestReference <= CloseAttribute.size() + CloseAnchor.size());

// A byte is the code point of the same value, so its reference is the code point's.
constexpr PackedReference packReference(char32_t code)
{
    std::array<char, ReferenceWidth> bytes{};
    const char *const end = WriteDecimalReference(bytes.data(), code);
    bytes.back() = static_cast<char>(end - bytes.data());
#ifdef __cpp_lib_bit_cast
    return std::bit_cast<PackedReference>(bytes);
#else
    // Emscripten's libc++ has no std::bit_cast yet; its clang has the builtin it wraps.
    return __builtin_bit_cast(PackedReference, bytes);
#endif
}

constexpr std::array<PackedReference, 256> packReferenceTable()
{
    std::array<PackedReference, 256> table{};
    for (char32_t code = 0; code < table.size(); ++code)
        table[code] = packReference(code);
    return table;
}

constexpr auto References = packReferenceTable();

// Each reference holds "&#", ";" and one digit, and one digit more for a code from 10 and
// another for a code from 100. The codes are counted eight at a time: in a byte lane,
// ((lane | 0x80) - limit) cannot borrow from the next lane and has its high bit set exactly when
// the lane's low seven bits reach the limit; or-ing the lane itself adds the codes from 128 up.
std::size_t encodedLength(std::string_view address)
{
    constexpr std::uint64_t LaneHigh = 0x8080808080808080;
    constexpr std::uint64_t LaneOne = 0x0101010101010101;
    const auto lanesAtLeast = [](std::uint64_t lanes, std::uint64_t limit) {
        return ((((lanes | LaneHigh) - limit * LaneOne) | lanes) & LaneHigh) >> 7;
    };

    std::size_t extraDigits = 0;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= address.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t lanes = 0;
        std::memcpy(&lanes, address.data() + i, sizeof lanes);
        const std::uint64_t perLane = lanesAtLeast(lanes, 10) + lanesAtLeast(lanes, 100);
        extraDigits += (perLane * LaneOne) >> 56; // sum of the eight lanes, at most 16
    }
    for (; i < address.size(); ++i) {
        const auto code = static_cast<unsigned char>(address[i]);
        extraDigits += (code >= 10) + (code >= 100);
    }
    return ShortestReference * address.size() + extraDigits;
}

char *append(char *out, std::string_view piece)
{
    return out + piece.copy(out, piece.size());
}

char *appendEncoded(char *out, std::string_view address)
{
    for (char c : address) {
        const PackedReference ref = References[static_cast<unsigned char>(c)];
        std::memcpy(out, &ref, ReferenceWidth);
        out += (ref >> LengthShift) & 0xFF;
    }
    return out;
}

} // namespace

std::string BuildAnchor(std::string_view address, bool addressAsText)
{
    const std::size_t encoded = encodedLength(address);
    const std::size_t linkText = addressAsText ? encoded : SLinkText.size();
    std::string result(MailtoPrefix.size() + encoded + CloseAttribute.size() + linkText +
                           CloseAnchor.size(),
                       '\0');

    char *const encodedStart = append(result.data(), MailtoPrefix);
    char *out = appendEncoded(encodedStart, address);
    const std::string_view encodedAddress(encodedStart, encoded);
    out = append(out, CloseAttribute);
    out = append(out, addressAsText ? encodedAddress : SLinkText);
    append(out, CloseAnchor);
    return result;
}

} // namespace quendrel
