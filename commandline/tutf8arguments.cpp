#include "tutf8arguments.h"

#include <algorithm>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#endif

namespace {

#ifdef _WIN32
std::string toUtf8(const wchar_t *text)
{
    const int length = static_cast<int>(std::wcslen(text));
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}

bool readWideCommandLine(std::vector<std::string> &arguments)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return false;
    for (int i = 0; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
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
    std::transform(m_arguments.begin(), m_arguments.end(), std::back_inserter(m_values),
                   [](const std::string &argument) { return argument.c_str(); });
    m_values.push_back(nullptr);
}
