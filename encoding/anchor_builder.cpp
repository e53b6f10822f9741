/*
 * Builds the mailto anchor by copying ready-made character references from a table computed at
 * compile time. The exact length is worked out first, so the result is allocated once and then
 * filled from front to back through a raw pointer.
 */
#include "anchor_builder.h"

#include "resource_strings.h"

#include <array>
#include <cstddef>

namespace quendrel {

namespace {

constexpr std::string_view CloseAttribute = "\">";
constexpr std::string_view CloseAnchor = "</A>";

// "&#" + decimal code + ";", at most six characters.
struct CharReference {
    std::array<char, 6> text{};
    std::size_t size = 0;

    constexpr std::string_view view() const { return {text.data(), size}; }
};

// Leading zeros are left out: 97 skips the hundreds and gives "&#97;", while 109 gives 1, 0 and 9,
// and so "&#109;". Codes must stay below 1000 to fit the six characters.
constexpr CharReference makeReference(unsigned code)
{
    CharReference ref;
    ref.text[ref.size++] = '&';
    ref.text[ref.size++] = '#';
    if (code >= 100)
        ref.text[ref.size++] = static_cast<char>('0' + code / 100);
    if (code >= 10)
        ref.text[ref.size++] = static_cast<char>('0' + code / 10 % 10);
    ref.text[ref.size++] = static_cast<char>('0' + code % 10);
    ref.text[ref.size++] = ';';
    return ref;
}

constexpr auto References = [] {
    std::array<CharReference, 256> table{};
    for (unsigned code = 0; code < table.size(); ++code)
        table[code] = makeReference(code);
    return table;
}();

const CharReference &referenceOf(char c)
{
    // Where char is signed, bytes from 128 up are negative; the cast maps them to 128 to 255
    // instead of indexing before the table.
    return References[static_cast<unsigned char>(c)];
}

std::size_t encodedLength(std::string_view address)
{
    std::size_t length = 0;
    for (char c : address)
        length += referenceOf(c).size;
    return length;
}

// Checks no bounds: the caller must have sized the buffer for the piece.
char *append(char *out, std::string_view piece)
{
    return out + piece.copy(out, piece.size());
}

} // namespace

std::string BuildAnchor(std::string_view address, bool addressAsText)
{
    const std::size_t encoded = encodedLength(address);
    const std::size_t linkText = addressAsText ? encoded : SLinkText.size();
    // For "a@b" each reference takes 5 characters, so encoded is 15 and the whole is 49 + 15 + 2 +
    // 15 + 4 = 85.
    std::string result(MailtoPrefix.size() + encoded + CloseAttribute.size() + linkText +
                           CloseAnchor.size(),
                       '\0');

    char *out = append(result.data(), MailtoPrefix);
    char *const encodedStart = out;
    for (char c : address)
        out = append(out, referenceOf(c).view());
    // Views the result's own buffer so that the link text can be copied from it; the string must
    // not be resized while this is in use.
    const std::string_view encodedAddress(encodedStart, encoded);
    out = append(out, CloseAttribute);
    out = append(out, addressAsText ? encodedAddress : SLinkText);
    append(out, CloseAnchor);
    return result;
}

} // namespace quendrel
