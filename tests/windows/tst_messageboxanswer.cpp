// quendrel.exe started as an IDE, Git Bash or a build script starts it: without a console but
// with standard handles of its own (STARTF_USESTDHANDLES). Its usage, version and refusals
// must go to those handles, where the caller reads them, and never into a message box that
// nobody sees and that keeps the caller waiting.

#include "namedrows.h"
#include "quendrel_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quendrel {
namespace {

// GoogleTest finds it here, beside the rows, by argument-dependent lookup.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::RowName;

// The program answers before it opens a window; a box would wait for a click for ever.
DWORD answerDeadlineMs()
{
    double scale = 1;
    for (const char *name : {"QUENDREL_WAIT_SCALE", "QUENDREL_BUILD_WAIT_SCALE"}) {
        if (const char *value = std::getenv(name))
            scale *= std::atof(value) > 0 ? std::atof(value) : 1;
    }
    return static_cast<DWORD>(60000 * scale);
}

// One end of a pipe for the child to write into, and the end the test reads.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;

    Pipe()
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Room for the whole answer: the child never waits for the test to read.
        if (CreatePipe(&read, &write, &inheritable, 1 << 16))
            SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe()
    {
        closeWrite();
        if (read)
            CloseHandle(read);
    }
    void closeWrite()
    {
        if (write)
            CloseHandle(write);
        write = nullptr;
    }
    // What the ended child wrote: all of it is in the pipe by then. Waiting for the pipe's end
    // instead takes wine seconds after the child has gone.
    std::string readWritten() const
    {
        std::string text;
        char buffer[4096];
        DWORD waiting = 0;
        DWORD got = 0;
        while (PeekNamedPipe(read, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
               ReadFile(read, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr))
            text.append(buffer, got);
        return text;
    }
};

struct Answer {
    bool ended = false;
    DWORD status = 0;
    std::string out;
    std::string err;
};

// Runs quendrel.exe with ARGUMENTS, detached from any console, on pipes for standard output and
// standard error and the null device for standard input.
Answer runWithStandardHandles(const std::wstring &arguments)
{
    Pipe out;
    Pipe err;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    std::wstring commandLine = L"quendrel.exe " + arguments;
    PROCESS_INFORMATION process{};
    Answer answer;
    const BOOL started = CreateProcessW(QUENDREL_PROGRAM, commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(nul);
    out.closeWrite();
    err.closeWrite();
    if (!started) {
        ADD_FAILURE() << "cannot start " << QUENDREL_PROGRAM_UTF8 << ": error " << GetLastError();
        return answer;
    }
    answer.ended = WaitForSingleObject(process.hProcess, answerDeadlineMs()) == WAIT_OBJECT_0;
    if (!answer.ended)
        TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &answer.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    answer.out = out.readWritten();
    answer.err = err.readWritten();
    return answer;
}

struct HandleCase {
    const char *name;
    const wchar_t *arguments;
    DWORD status;
    bool toStandardOutput;
    std::string_view begins;
};

const HandleCase handleCases[] = {
    {"version", L"--version", 0, true, "Quendrel " QUENDREL_VERSION "\r\n"},
    {"help", L"--help", 0, true, "Usage: quendrel.exe [--help | --version | Qt option...]\r\n"},
    {"refused", L"--frobnicate", 2, false,
     "quendrel.exe: unrecognized argument '--frobnicate'\r\n"},
};

class StandardHandles : public testing::TestWithParam<HandleCase>
{
};

TEST_P(StandardHandles, GetTheAnswerInsteadOfABox)
{
    const HandleCase &row = GetParam();
    const Answer answer = runWithStandardHandles(row.arguments);
    ASSERT_TRUE(answer.ended) << "no answer within " << answerDeadlineMs()
                              << " ms: a message box waits instead (standard output: '"
                              << answer.out << "', standard error: '" << answer.err << "')";
    EXPECT_EQ(answer.status, row.status);
    const std::string &written = row.toStandardOutput ? answer.out : answer.err;
    const std::string &other = row.toStandardOutput ? answer.err : answer.out;
    EXPECT_EQ(written.substr(0, row.begins.size()), row.begins) << "the whole text: " << written;
    EXPECT_EQ(other, "");
}

INSTANTIATE_TEST_SUITE_P(MessageBoxAnswer, StandardHandles, testing::ValuesIn(handleCases),
                         RowName{});

} // namespace
} // namespace quendrel
