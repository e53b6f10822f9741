#pragma once

#include <string_view>

/// The texts the program shows, spelled out word for word as its design fixes them, so that a
/// slip in the program's own string table shows in the tests instead of passing through them.
namespace expected_text {

inline constexpr std::string_view AddressMissing = "Bitte geben Sie eine Email-Adresse ein!";
inline constexpr std::string_view AddressBadChars =
    "Eingegebene Email-Adresse enthält ungültige Zeichen!";
inline constexpr std::string_view AddressIncomplete =
    "Eingegebene Email-Adresse unvollständig oder ungültig!";
inline constexpr std::string_view AddressValid =
    "Email-Adresse gültig! Sie können 'Kodieren' klicken!";
inline constexpr std::string_view LinkText = "LINK-TEXT";

} // namespace expected_text
