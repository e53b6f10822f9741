#include "htmlmode.h"

#include "encodeoptions.h"
#include "mailtoprotector.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

namespace quendrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NotUtf8 =
    "not valid UTF-8 (pages in other encodings are not supported); left unchanged";

void report(std::ostream &diagnostics, std::string_view name, std::string_view what)
{
    diagnostics << EncodeProgram << ": " << name << ": " << what << '\n';
}

void reportLinks(std::ostream &diagnostics, std::string_view name, std::size_t links)
{
    report(diagnostics, name,
           std::to_string(links) + (links == 1 ? " link protected" : " links protected"));
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

struct TFileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// The whole file, or nullopt with the reason in \a error.
std::optional<std::string> readWhole(const fs::path &path, std::string &error)
{
    errno = 0;
    const TFile file(std::fopen(path.string().c_str(), "rb"));
    if (!file) {
        error = "cannot read: " + systemReason(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get())) {
        error = "cannot read: " + systemReason(errno);
        return std::nullopt;
    }
    return bytes;
}

// A name in the target's folder that no other run picks, so that no file there is overwritten.
fs::path temporaryBeside(const fs::path &target)
{
    std::random_device random;
    const auto suffix = (static_cast<unsigned long long>(random()) << 32) ^ random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", suffix);
    // Joined as paths, so that a Windows name keeps every character its code page lacks.
    fs::path name(".");
    name += target.filename();
    name += ".quendrel-";
    name += hex;
    return target.parent_path() / name;
}

// Writes \a bytes into a new file beside \a target with its permission bits and renames it over
// \a target; on any failure the new file goes again and \a target stays as it was.
bool replaceWhole(const fs::path &target, std::string_view bytes, fs::perms permissions,
                  std::string &error)
{
    const fs::path temporary = temporaryBeside(target);
    errno = 0;
    // "x": the name must be new, never an existing file or a link planted there, where the C
    // library honours it (glibc does; Windows' msvcrt ignores it, and the random name alone
    // keeps the file apart there).
    TFile file(std::fopen(temporary.string().c_str(), "wbx"));
    if (!file) {
        error = "cannot replace: cannot create a file in its folder: " + systemReason(errno) +
                "; left unchanged";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file.release()) == 0;
    std::error_code failure;
    if (!written || !closed) {
        failure.assign(written ? errno : writeError, std::generic_category());
    } else {
        fs::permissions(temporary, permissions, failure);
        if (!failure)
            fs::rename(temporary, target, failure);
    }
    if (!failure)
        return true;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    error = "cannot replace: " + failure.message() + "; left unchanged";
    return false;
}

bool protectFile(const std::string &name, std::ostream &diagnostics)
{
    std::error_code failure;
    // A link to a page is followed, so that the page is rewritten and the link stays.
    const fs::path target = fs::canonical(fs::path(name), failure);
    if (failure) {
        report(diagnostics, name, "cannot read: " + failure.message());
        return false;
    }
    const fs::file_status status = fs::status(target, failure);
    if (failure || !fs::is_regular_file(status)) {
        report(diagnostics, name,
               failure ? "cannot read: " + failure.message() : "not a regular file");
        return false;
    }
    std::string error;
    const std::optional<std::string> page = readWhole(target, error);
    if (!page) {
        report(diagnostics, name, error);
        return false;
    }
    const std::optional<ProtectedPage> result = ProtectMailtoLinks(*page);
    if (!result) {
        report(diagnostics, name, NotUtf8);
        return false;
    }
    if (result->html != *page && !replaceWhole(target, result->html, status.permissions(), error)) {
        report(diagnostics, name, error);
        return false;
    }
    reportLinks(diagnostics, name, result->links);
    return true;
}

} // namespace

int ProtectPage(std::istream &in, std::ostream &out, std::ostream &diagnostics)
{
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return EncodeStatus::Trouble;
    constexpr std::string_view Name = "standard input";
    const std::optional<ProtectedPage> result = ProtectMailtoLinks(page);
    if (!result) {
        report(diagnostics, Name, NotUtf8);
        return EncodeStatus::Refused;
    }
    out.write(result->html.data(), static_cast<std::streamsize>(result->html.size()));
    out.flush();
    if (!out)
        return EncodeStatus::Trouble;
    reportLinks(diagnostics, Name, result->links);
    return EncodeStatus::Success;
}

int ProtectFilesInPlace(const std::vector<std::string> &files, std::ostream &diagnostics)
{
    int status = EncodeStatus::Success;
    for (const std::string &file : files) {
        if (!protectFile(file, diagnostics))
            status = EncodeStatus::Refused;
    }
    return status;
}

} // namespace quendrel
