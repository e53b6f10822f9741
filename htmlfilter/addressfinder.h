#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quendrel {

/// Where an address stands in a text, as indexes of its code points.
struct AddressSpan {
    std::size_t begin = 0;
    std::size_t end = 0; ///< just past the address
};

/**
 * The e-mail addresses of \a text as a harvester reads them, broader than the window's check:
 * a local part of letters, digits, the signs !#$%&'*+/=?^_`{|}~- and dots (letters of other
 * scripts too), "@", and a domain of two or more labels of letters, digits and hyphens
 * (letters of other scripts too), whose last label is two or more letters or an "xn--" label.
 * The local part is the longest run of such characters before the "@", less the dots it
 * begins with; the domain ends before two dots in a row and before trailing labels that no
 * top-level label ends. In order, without overlaps.
 */
std::vector<AddressSpan> FindAddresses(std::u32string_view text);

} // namespace quendrel
