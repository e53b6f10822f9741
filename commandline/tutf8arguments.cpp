/*
 * Gathers the program's arguments as UTF-8 strings and lays an argv-style array of pointers over
 * them. The strings come from the wide command line where that can be read and from argv
 * otherwise.
 */
#include "tutf8arguments.h"

#include <algorithm>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "widetext.h"
#endif

namespace {

#ifdef _WIN32
bool readWideCommandLine(std::vector<std::string> &arguments)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return false;
    // Runs only after the split has succeeded, so a false return leaves the vector empty for the
    // fallback to argv.
    for (int i = 0; i < count; ++i)
        arguments.push_back(quendrel::Narrowed(wide[i]));
    LocalFree(wide);
    return true;
}
#else
bool readWideCommandLine(std::vector<std::string> & /*arguments*/)
{
    return false;
}
#endif

} // namespace

TUtf8Arguments::TUtf8Arguments(int argc, const char *const *argv)
{
    if (!readWideCommandLine(m_arguments))
        m_arguments.assign(argv, argv + argc);
    // The pointers lead into the strings, so this must follow the last change to m_arguments; a
    // later reallocation would leave them dangling.
    std::transform(m_arguments.begin(), m_arguments.end(), std::back_inserter(m_values),
                   [](const std::string &argument) { return argument.c_str(); });
    m_values.push_back(nullptr);
}
