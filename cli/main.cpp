#include "addressmode.h"
#include "encodeoptions.h"
#include "htmlmode.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace quendrel;

// Bytes pass unchanged: Windows' C runtime would otherwise write LF as CR LF and end the input
// at a Ctrl+Z. A closed pipe is a write error to report, not a signal that ends the program.
void setUpStandardStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::ios::sync_with_stdio(false);
    // The address mode flushes the output itself before it waits for input.
    std::cin.tie(nullptr);
}

std::string reason(const char *what)
{
    return errno ? std::string(what) + ": " + std::strerror(errno) : std::string(what);
}

// A failed read or write ends in trouble, whatever the mode found, so that no output is
// taken for complete that is not.
int finish(int status)
{
    std::cout.flush();
    if (!std::cout) {
        std::cerr << EncodeProgram << ": " << reason("cannot write standard output") << '\n';
        return EncodeStatus::Trouble;
    }
    // libc++ reads standard input through C's stdin and takes a read error for its end.
    if (std::cin.bad() || std::ferror(stdin)) {
        std::cerr << EncodeProgram << ": " << reason("cannot read standard input") << '\n';
        return EncodeStatus::Trouble;
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    setUpStandardStreams();
    errno = 0;
    const TEncodeOptions options = ParseEncodeOptions(argc, argv);
    switch (options.action) {
    case TEncodeOptions::Action::Help:
    case TEncodeOptions::Action::Version:
        std::cout << options.text;
        return finish(EncodeStatus::Success);
    case TEncodeOptions::Action::Refuse:
        std::cerr << options.text;
        return EncodeStatus::Trouble;
    case TEncodeOptions::Action::EncodeAddresses:
        return finish(EncodeAddresses(options, std::cin, std::cout, std::cerr));
    case TEncodeOptions::Action::ProtectHtml:
        errno = 0;
        return finish(options.inPlace ? ProtectFilesInPlace(options.operands, std::cerr)
                                      : ProtectPage(std::cin, std::cout, std::cerr));
    }
    return EncodeStatus::Trouble;
}
