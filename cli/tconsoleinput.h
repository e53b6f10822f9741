#pragma once

#ifdef _WIN32

#include <streambuf>
#include <string>

namespace quendrel {

/**
 * Standard input as a Windows console gives it, typed in any language: read as UTF-16 with
 * ReadConsoleW and handed on as UTF-8. Ctrl+Z at the start of a line ends the input, as it
 * does for every console program there.
 */
class TConsoleInput : public std::streambuf
{
public:
    /// True when standard input is a console, so that this class is how to read it.
    static bool StandardInputIsConsole();

protected:
    int_type underflow() override;

private:
    std::string m_buffer;
    bool m_atLineStart = true;
    bool m_ended = false;
};

} // namespace quendrel

#endif
