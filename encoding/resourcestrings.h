#pragma once

#include <string_view>

namespace quendrel {

// The texts the program's logic shows, in UTF-8.
inline constexpr std::string_view SAddressMissing = "Bitte geben Sie eine Email-Adresse ein!";
inline constexpr std::string_view SAddressBadChars =
    "Eingegebene Email-Adresse enthält ungültige Zeichen!";
inline constexpr std::string_view SAddressIncomplete =
    "Eingegebene Email-Adresse unvollständig oder ungültig!";
inline constexpr std::string_view SAddressValid =
    "Email-Adresse gültig! Sie können 'Kodieren' klicken!";
/// Link text that the user is meant to type over.
inline constexpr std::string_view SLinkText = "LINK-TEXT";

} // namespace quendrel
