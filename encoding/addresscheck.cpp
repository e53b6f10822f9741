#include "addresscheck.h"

#include "resourcestrings.h"

#include <algorithm>

namespace quendrel {

namespace {

constexpr bool isAddressChar(unsigned char c)
{
    return c == ' ' || c == '-' || c == '.' || c == '@' || c == '_' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool hasOnlyAddressChars(std::string_view address)
{
    return std::all_of(address.begin(), address.end(),
                       [](char c) { return isAddressChar(static_cast<unsigned char>(c)); });
}

// A local part before the first at-sign, and a first full stop after it that is
// neither the first nor the last character of what follows the at-sign.
bool hasCompleteStructure(std::string_view address)
{
    const auto at = address.find('@');
    if (at == std::string_view::npos || at == 0)
        return false;
    const auto domain = address.substr(at + 1);
    const auto dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

} // namespace

TAddressVerdict CheckAddress(std::string_view address, bool resultShown)
{
    if (address.empty())
        return {false, SAddressMissing};
    if (!hasOnlyAddressChars(address))
        return {false, SAddressBadChars};
    if (!hasCompleteStructure(address))
        return {false, SAddressIncomplete};
    return {true, resultShown ? std::string_view{} : SAddressValid};
}

} // namespace quendrel
