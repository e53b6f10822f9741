#include "addressmode.h"
#include "diagnostic.h"
#include "encodeoptions.h"
#include "htmlmode.h"
#include "sitemode.h"
#include "standardstreams.h"
#include "tutf8arguments.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

namespace {

using namespace quendrel;

std::string reason(const char *what, int error)
{
    return error ? std::string(what) + ": " + std::generic_category().message(error)
                 : std::string(what);
}

// A failed read or write ends in trouble, whatever the mode found, so that no output is
// taken for complete that is not. errno still tells why the stream failed.
int finish(int status)
{
    std::cout.flush();
    if (!std::cout) {
        ReportDiagnostic(reason("cannot write standard output", errno));
        return EncodeStatus::Trouble;
    }
    // libc++ reads standard input through C's stdin and takes a read error for its end.
    if (std::cin.bad() || std::ferror(stdin)) {
        ReportDiagnostic(reason("cannot read standard input", errno));
        return EncodeStatus::Trouble;
    }
    return status;
}

int run(int argc, char *argv[])
{
    const TUtf8Arguments arguments(argc, argv);
    errno = 0;
    const TEncodeOptions options = ParseEncodeOptions(arguments.count(), arguments.values());
    switch (options.action) {
    case TEncodeOptions::Action::Help:
    case TEncodeOptions::Action::Version:
        std::cout << options.text;
        return finish(EncodeStatus::Success);
    case TEncodeOptions::Action::Refuse:
        WriteStandardStream(2, options.text);
        return EncodeStatus::Trouble;
    case TEncodeOptions::Action::EncodeAddresses:
        return finish(EncodeAddresses(options, std::cin, std::cout));
    case TEncodeOptions::Action::ProtectHtml:
        return options.inPlace ? ProtectFilesInPlace(options.operands) : ProtectPage();
    case TEncodeOptions::Action::ProtectSite:
        return ProtectSites(options);
    }
    return EncodeStatus::Trouble;
}

} // namespace

int main(int argc, char *argv[])
{
    SetUpStandardStreams();
    std::ios::sync_with_stdio(false);
    // The address mode flushes the output itself before it waits for input.
    std::cin.tie(nullptr);
    if (std::streambuf *console = ConsoleInputBuffer())
        std::cin.rdbuf(console);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        ReportDiagnostic("out of memory");
    } catch (const std::exception &failure) {
        ReportDiagnostic(failure.what());
    }
    return EncodeStatus::Trouble;
}
