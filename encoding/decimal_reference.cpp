/*
 * Measures all references first, so that the second pass can write through a raw pointer into a
 * string that already fits.
 */
#include "decimal_reference.h"

#include <cstddef>

namespace quendrel {

std::string EncodeCodePoints(std::u32string_view text)
{
    std::size_t length = 0;
    for (const char32_t code : text)
        length += DecimalReferenceLength(code);
    std::string encoded(length, '\0');
    char *out = encoded.data();
    for (const char32_t code : text)
        out = WriteDecimalReference(out, code);
    return encoded;
}

} // namespace quendrel
