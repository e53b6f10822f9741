#pragma once

#include <string>
#include <vector>

/**
 * The program's arguments in UTF-8, as TCommandLine reads them. On Windows the C runtime hands
 * main() its arguments in the ANSI code page, which is no UTF-8 and cannot hold every character
 * of a file name, so there they are read from the wide command line instead; elsewhere they are
 * argv as it is.
 */
class TUtf8Arguments
{
public:
    TUtf8Arguments(int argc, const char *const *argv);

    int count() const { return static_cast<int>(m_arguments.size()); }
    /// The arguments as an argv: count() of them, then a null pointer.
    const char *const *values() const { return m_values.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<const char *> m_values;
};
