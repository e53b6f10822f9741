#pragma once

#include "decodedtext.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrel {

/// An address that stood legible in a file: protected, or left with the reason why.
struct AddressOccurrence {
    std::size_t offset = 0; ///< of its first byte in the file as it was
    std::string_view why;   ///< empty for an address that was protected
};

/// A file with its legible addresses protected, and where they were.
struct ProtectionResult {
    std::string bytes;
    std::vector<AddressOccurrence> occurrences; ///< in file order
};

/// Writes one code point in a format's own escaped form.
using EscapeFunction = void (*)(std::string &out, char32_t code);

/// Appends \a code as a decimal character reference, which HTML and XML read alike.
void AppendCharacterReference(std::string &out, char32_t code);

/**
 * Copies a source with some of its spans rewritten, in source order, and keeps the account of
 * the addresses it protects and leaves. An address is legible when its "@" is written as
 * itself: one written with a reference or an escape for it counts as protected already.
 */
class AddressRewriter
{
public:
    /// \a source must outlive the rewriter.
    explicit AddressRewriter(std::string_view source);

    /// True when \a begin..end of the source holds an "@" as itself, and so may hold an address.
    bool mayHoldAddress(std::size_t begin, std::size_t end) const;

    /**
     * Writes every legible address of \a text with \a escape, between \a before and \a after
     * (which close and reopen a section that cannot hold escapes).
     */
    void protect(const DecodedText &text, EscapeFunction escape, std::string_view before = {},
                 std::string_view after = {});

    /// Writes \a replacement for the source bytes begin..end: one address protected, at \a at,
    /// when it differs from them.
    void replace(std::size_t begin, std::size_t end, std::string_view replacement, std::size_t at);

    /// Counts every legible address of \a text as left, for the reason \a why.
    void leave(const DecodedText &text, std::string_view why);

    /// Counts the legible addresses of the source bytes begin..end as left, for \a why.
    void leaveWritten(std::size_t begin, std::size_t end, bool utf8, std::string_view why);

    /**
     * The source with its rewritten spans, and every address protected or left. An "@" of the
     * result that no address left accounts for is left too, in the address that the bytes
     * around it spell, as \a utf8 or byte by byte: the harvester reads the bytes, not the parts.
     */
    ProtectionResult finish(bool utf8);

private:
    bool isLegible(const DecodedText &text, std::size_t first, std::size_t last) const;
    void copyUpTo(std::size_t end);
    void leaveUnaccounted(bool utf8);
    std::size_t sourceOffset(std::size_t offset) const;

    std::string_view m_source;
    ProtectionResult m_result;
    std::size_t m_copied = 0;
    /// Where each run of the source copied to the result starts in both.
    struct Copy {
        std::size_t resultBegin;
        std::size_t sourceBegin;
        std::size_t length;
    };
    std::vector<Copy> m_copies;
    /// The "@" of every address left, in the source.
    std::vector<std::size_t> m_leftAt;
};

} // namespace quendrel
