#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendrel {

/// Text as a parser reads it, each code point with the bytes of the source it was written as.
class DecodedText
{
public:
    /// Adds \a code, written as the source bytes begin..end.
    void append(char32_t code, std::size_t begin, std::size_t end);
    void clear();

    std::u32string_view codes() const { return m_codes; }
    /// Where the code points first..last-1 are written in the source.
    std::size_t sourceBegin(std::size_t first) const { return m_begins[first]; }
    std::size_t sourceEnd(std::size_t last) const { return m_ends[last - 1]; }

private:
    std::u32string m_codes;
    std::vector<std::size_t> m_begins;
    std::vector<std::size_t> m_ends;
};

/**
 * The bytes begin..end of \a source read as they are written: UTF-8 when \a utf8, every byte a
 * code point of its own otherwise.
 */
DecodedText DecodeWritten(std::string_view source, std::size_t begin, std::size_t end, bool utf8);

} // namespace quendrel
