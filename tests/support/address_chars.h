#pragma once

#include <string_view>

/// The characters an address may hold, written out by hand rather than derived from the
/// check, so that a slip in the check's ranges shows in every test that uses them.
inline constexpr std::string_view AddressChars =
    " -.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

inline bool isAddressChar(char c)
{
    return AddressChars.find(c) != std::string_view::npos;
}
