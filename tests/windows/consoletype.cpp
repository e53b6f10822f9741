// Types TEXT into the console this program shares, as key presses a user makes there (Enter for
// a carriage return, Ctrl+Z for U+001A), then runs PROGRAM on the same console and ends with its
// exit code: the console's own input path, which a pipe never takes.
//
// Usage: consoletype TEXT PROGRAM
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace {

void press(HANDLE input, wchar_t character)
{
    INPUT_RECORD records[2] = {};
    for (int i = 0; i < 2; ++i) {
        KEY_EVENT_RECORD &key = records[i].Event.KeyEvent;
        records[i].EventType = KEY_EVENT;
        key.bKeyDown = i == 0;
        key.wRepeatCount = 1;
        key.uChar.UnicodeChar = character;
        key.wVirtualKeyCode = character == L'\r' ? VK_RETURN : character == 0x1A ? 'Z' : 0;
        key.dwControlKeyState = character == 0x1A ? LEFT_CTRL_PRESSED : 0;
    }
    DWORD written = 0;
    WriteConsoleInputW(input, records, 2, &written);
}

} // namespace

int main()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3) {
        std::fwprintf(stderr, L"usage: consoletype TEXT PROGRAM\n");
        return 2;
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    for (const wchar_t *character = arguments[1]; *character; ++character)
        press(input, *character);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(arguments[2], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fwprintf(stderr, L"consoletype: cannot start %ls\n", arguments[2]);
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
