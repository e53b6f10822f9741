/*
 * Turns console input into UTF-8 one chunk at a time, whenever the stream has used up the last
 * one. Once m_ended is set, by Ctrl+Z, a failed read or an empty one, underflow() reports the end
 * without asking the console again.
 */
#include "tconsoleinput.h"

#ifdef _WIN32

#include "widetext.h"

#include <windows.h>

namespace quendrel {

namespace {

constexpr wchar_t EndOfInput = L'\x1A';
constexpr DWORD ChunkSize = 4096;

} // namespace

bool TConsoleInput::StandardInputIsConsole()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

TConsoleInput::int_type TConsoleInput::underflow()
{
    while (gptr() == egptr() && !m_ended) {
        std::wstring chunk(ChunkSize, L'\0');
        DWORD got = 0;
        if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), chunk.data(), ChunkSize, &got, nullptr) ||
            got == 0) {
            m_ended = true;
            break;
        }
        chunk.resize(got);
        // What follows a Ctrl+Z at the start of a line, its line end too, is not input.
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            // "ab\r\n\x1A\r\n" is cut at index 4, leaving "ab\r\n"; at index 0 the previous chunk
            // decides, through m_atLineStart.
            if (chunk[i] == EndOfInput && (i > 0 ? chunk[i - 1] == L'\n' : m_atLineStart)) {
                chunk.resize(i);
                m_ended = true;
                break;
            }
        }
        if (!chunk.empty())
            m_atLineStart = chunk.back() == L'\n';
        m_buffer = Narrowed(chunk);
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

} // namespace quendrel

#endif
