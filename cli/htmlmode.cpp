/*
 * Protects the addresses of HTML pages, either as a filter from standard input to standard output
 * or by rewriting named files. Both ways pass the page through protectedPage(), which checks the
 * encoding first and reports lack of memory as an error code. The filter writes nothing until the
 * whole page is converted; the in-place mode handles its files one after another, and one failure
 * does not stop the rest.
 */
#include "htmlmode.h"

#include "diagnostic.h"
#include "encodeoptions.h"
#include "fileprotector.h"
#include "pageerror.h"
#include "standardstreams.h"
#include "tpagefolder.h"
#include "utf8.h"

#include <cstddef>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

namespace quendrel {

namespace {

// Has no ending of its own: the filter adds "; nothing written", the in-place mode "; left
// unchanged".
constexpr std::string_view NotUtf8 = "not valid UTF-8 (pages in other encodings are not supported)";
constexpr int StandardOutput = 1;

std::string linksProtected(std::size_t links)
{
    return std::to_string(links) + (links == 1 ? " link protected" : " links protected");
}

// The page's protected form, as --site protects a page, or nullopt for one that is not UTF-8;
// lack of memory for it is a message like any other.
std::optional<FileProtection> protectedPage(std::string_view page, std::error_code &error)
{
    try {
        // A nullopt has two meanings, told apart by error: still clear means the page is not
        // UTF-8, set means memory ran out. Callers must therefore pass in an error that is clear.
        if (!IsValidUtf8(page))
            return std::nullopt;
        return ProtectFileOfKind(FileKind::Html, {}, page);
    } catch (const std::bad_alloc &) {
        error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

std::optional<TPageFile> openFile(const std::string &file, std::error_code &error)
{
    std::string name;
    // Fills name with what openPage() needs, so it has to run first. The folder object ends with
    // this function, while the page opened from it lives on.
    const std::optional<TPageFolder> folder = TPageFolder::OpenTreeOfFile(file, name, error);
    return folder ? folder->openPage(name, error) : std::nullopt;
}

// Reads, protects and replaces one page; returns what to say about it, and whether it failed.
bool protectFile(const std::string &file, std::string &said)
{
    std::error_code error;
    std::optional<TPageFile> page = openFile(file, error);
    if (!page) {
        // The page's own errors say what is wrong with it; the system's say what failed.
        said = (error.category() == PageErrorCategory() ? "" : "cannot read: ") + error.message() +
               "; left unchanged";
        return false;
    }
    std::optional<FileProtection> result = protectedPage(page->bytes(), error);
    if (!result && !error) {
        said = std::string(NotUtf8) + "; left unchanged";
        return false;
    }
    if (!result) {
        said = "cannot protect: " + error.message() + "; left unchanged";
        return false;
    }
    // An unchanged page skips the replacement but still counts as a success. The comparison has to
    // come before releaseBytes(), as it is the last use of the page's old bytes.
    if (result->bytes != page->bytes()) {
        page->releaseBytes();
        error = page->replace(result->bytes);
        if (error) {
            said = "cannot replace: " + error.message() + "; left unchanged";
            return false;
        }
    }
    said = linksProtected(result->links);
    return true;
}

} // namespace

int ProtectPage()
{
    constexpr std::string_view Name = "standard input";
    std::string page;
    std::error_code error = ReadStandardInput(page);
    if (error) {
        ReportDiagnostic("cannot read standard input: " + error.message());
        return EncodeStatus::Trouble;
    }
    const std::optional<FileProtection> result = protectedPage(page, error);
    if (!result) {
        ReportDiagnostic(Name, error ? "cannot protect: " + error.message()
                                     : std::string(NotUtf8) + "; nothing written");
        return error ? EncodeStatus::Trouble : EncodeStatus::Refused;
    }
    // Swapping with an empty string gives the input's memory back before the output is written,
    // where clear() may keep the buffer. From here on the result must not refer to page.
    std::string().swap(page);
    if (!WriteStandardStream(StandardOutput, result->bytes)) {
        ReportDiagnostic(std::string("cannot write standard output: ") +
                         std::generic_category().message(errno));
        return EncodeStatus::Trouble;
    }
    ReportDiagnostic(Name, linksProtected(result->links));
    return EncodeStatus::Success;
}

// One failure settles the status: if the second of three files fails, the third is still processed
// and the result is Refused.
int ProtectFilesInPlace(const std::vector<std::string> &files)
{
    int status = EncodeStatus::Success;
    for (const std::string &file : files) {
        std::string said;
        // Caught inside the loop, so that a page too large for memory costs only itself.
        try {
            if (!protectFile(file, said))
                status = EncodeStatus::Refused;
        } catch (const std::bad_alloc &) {
            said = "cannot read: " + std::make_error_code(std::errc::not_enough_memory).message() +
                   "; left unchanged";
            status = EncodeStatus::Refused;
        }
        ReportDiagnostic(file, said);
    }
    return status;
}

} // namespace quendrel
