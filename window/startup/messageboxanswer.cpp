/*
 * Chooses between a message box and the standard streams for the command line's answer, and
 * returns the exit status either way.
 */
#include "messageboxanswer.h"

#include "tcommandline.h"

#ifdef _WIN32
#include "quendrel_config.h"

#include <windows.h>

#include <string>

namespace {

bool hasConsoleOrStandardHandles()
{
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // The flag is set when the starting process passed handles, so redirected output counts even
    // without a console.
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}

std::wstring fromUtf8(std::string text)
{
    // The final line break only serves a terminal.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const int size = static_cast<int>(text.size());
    // The first call only measures; with an explicit size no terminator is counted.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

} // namespace
#endif

namespace quendrel {

int deliverAnswer(const TCommandLine &commandLine)
{
#ifdef _WIN32
    if (!hasConsoleOrStandardHandles()) {
        const UINT icon = commandLine.toStandardOutput() ? MB_ICONINFORMATION : MB_ICONERROR;
        MessageBoxW(nullptr, fromUtf8(commandLine.boxText()).c_str(), L"" QUENDREL_NAME,
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
        return commandLine.exitStatus();
    }
#endif
    return commandLine.answer();
}

} // namespace quendrel
