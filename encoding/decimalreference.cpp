/*
 * Sums the length of all references, then writes them into a string of exactly that size.
 */
#include "decimalreference.h"

#include <cstddef>
#include <numeric>

namespace quendrel {

std::string EncodeCodePoints(std::u32string_view text)
{
    const std::size_t length = std::accumulate(
        text.begin(), text.end(), std::size_t{0},
        [](std::size_t sum, char32_t code) { return sum + DecimalReferenceLength(code); });
    std::string encoded(length, '\0');
    // The accumulated value is the write position: each call returns where the next reference
    // starts.
    std::accumulate(text.begin(), text.end(), encoded.data(), WriteDecimalReference);
    return encoded;
}

} // namespace quendrel
