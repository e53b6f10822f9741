#pragma once

#include <string_view>

namespace quendrel {

/// Outcome of checking an address: whether it may be encoded, and the message line to show.
struct TAddressVerdict {
    bool valid;
    std::string_view message; ///< One of the four address messages, or empty.
};

/**
 * Checks an address given as ISO-8859-1 bytes (one byte per character).
 * \a resultShown tells whether the result is on screen; a valid address then gets an empty message.
 */
TAddressVerdict CheckAddress(std::string_view address, bool resultShown);

} // namespace quendrel
