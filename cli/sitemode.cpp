/*
 * Walks each named folder tree, protects the files in it or only checks them, and ends with one
 * report and one exit status for all the trees. TSiteRun carries the counts and report lines
 * across the walks, so finish() has to come after the last of them. Failures go to the diagnostics
 * at once, while lines about addresses are held back until the end. A failure in one file or
 * folder is noted and the walk goes on.
 */
#include "sitemode.h"

#include "diagnostic.h"
#include "escapedtext.h"
#include "fileprotector.h"
#include "pageerror.h"
#include "standardstreams.h"
#include "tpagefolder.h"

#include <cerrno>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quendrel {

namespace {

constexpr int StandardOutput = 1;

// 1234567 as "1,234,567".
std::string grouped(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so that the positions still to come are not shifted: 1234567 becomes
    // 1234,567 with at at 7, then 1,234,567 with at at 4, and the loop stops at 1. A number of up
    // to three digits gets no comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// Only exactly one takes the singular: "1 file", but "0 files".
std::string counted(std::size_t number, std::string_view one, std::string_view many)
{
    return grouped(number) + ' ' + std::string(number == 1 ? one : many);
}

std::string failure(std::string_view what, const std::error_code &error)
{
    // A page's own errors say what is wrong with it; the system's say what failed.
    return (error.category() == PageErrorCategory() ? "" : std::string(what) + ": ") +
           error.message() + "; left unchanged";
}

class TSiteRun
{
public:
    explicit TSiteRun(const TEncodeOptions &options)
        : m_options(options)
    {}

    void walk(const std::string &root)
    {
        std::error_code error;
        std::optional<TPageFolder> top = TPageFolder::OpenTree(root, error);
        if (!top) {
            fail(root, failure("cannot read", error));
            return;
        }
        // Folders wait on a list of their own, so that no depth exhausts the program's stack.
        std::vector<TPageFolder> waiting{std::move(*top)};
        while (!waiting.empty()) {
            // Moved out before pop_back(), which destroys the element; a reference to back() would
            // dangle, also once new folders are inserted below.
            const TPageFolder folder = std::move(waiting.back());
            waiting.pop_back();
            // After an error the list is empty, so the loop below does nothing and the walk goes
            // on with the next waiting folder.
            const std::vector<TFolderEntry> entries = folder.entries(error);
            if (error)
                fail(folder.path(), failure("cannot read", error));
            // Gathered apart so that they can be appended in reverse. With subfolders a and b,
            // waiting ends in b, a; a is taken next, and everything below a is done before b.
            std::vector<TPageFolder> below;
            bool replaced = false;
            for (const TFolderEntry &entry : entries) {
                // The |= always calls file(), even when replaced is already true; a
                // short-circuiting || in its place would skip the remaining files after the first
                // replacement.
                if (entry.kind == TFolderEntry::Kind::File)
                    replaced |= file(folder, entry.name);
                else if (entry.kind == TFolderEntry::Kind::Folder)
                    openFolder(folder, entry.name, below);
            }
            // The renames of a folder's pages go to the disk together, once, after them.
            if (replaced && (error = folder.sync()))
                fail(folder.path(), failure("cannot write the folder to the disk", error));
            // Taken from the back: the folders below go in their sorted order.
            waiting.insert(waiting.end(), std::make_move_iterator(below.rbegin()),
                           std::make_move_iterator(below.rend()));
        }
    }

    // Trouble is returned only when the report cannot be written; unreadable files and legible
    // addresses both give Refused. With --check, addresses that could be protected count as
    // legible too, as nothing was changed: 3 to protect and 0 beyond help give Refused, while the
    // same 3 in a normal run give Success.
    int finish()
    {
        std::string report;
        if (!m_options.quiet)
            report = summary() + '\n';
        report += m_lines;
        if (!WriteStandardStream(StandardOutput, report)) {
            ReportDiagnostic(std::string("cannot write standard output: ") +
                             std::generic_category().message(errno));
            return EncodeStatus::Trouble;
        }
        const bool legible = m_legible != 0 || (m_options.checkOnly && m_protected != 0);
        return legible || m_failed ? EncodeStatus::Refused : EncodeStatus::Success;
    }

private:
    // Adds the folder to below rather than walking it here, which leaves the order to walk().
    void openFolder(const TPageFolder &folder, const std::string &name,
                    std::vector<TPageFolder> &below)
    {
        std::error_code error;
        std::optional<TPageFolder> opened = folder.openFolder(name, error);
        if (opened)
            below.push_back(std::move(*opened));
        else
            fail(folder.path() + name, failure("cannot read", error));
    }

    // Protects one file; true when it was replaced.
    bool file(const TPageFolder &folder, const std::string &name)
    {
        const std::string path = folder.path() + name;
        try {
            std::error_code error;
            std::optional<TPageFile> page = folder.openPage(name, error);
            if (!page) {
                fail(path, failure("cannot read", error));
                return false;
            }
            // Counts only files that could be opened, whether or not they have an address in them.
            ++m_files;
            FileProtection result = ProtectFile(name, page->bytes());
            account(path, result);
            // With --check the protected form is computed all the same, since the counts and
            // places come from it, and is then dropped.
            if (m_options.checkOnly || result.bytes == page->bytes())
                return false;
            page->releaseBytes();
            // TFolderSync::Later leaves writing the folder's entries to the disk to walk(), which
            // does it once after the folder's last file. This is why the return value has to be
            // true after a replacement.
            error = page->replace(result.bytes, TFolderSync::Later);
            if (!error)
                return true;
            fail(path, failure("cannot replace", error));
        } catch (const std::bad_alloc &) {
            fail(path, failure("cannot read", std::make_error_code(std::errc::not_enough_memory)));
        }
        return false;
    }

    void account(const std::string &path, const FileProtection &result)
    {
        const std::size_t protectedHere = result.protectedCount();
        const std::size_t legibleHere = result.legibleCount();
        m_protected += protectedHere;
        // The comparison adds 1 or 0, so a file with several addresses is counted once.
        m_filesProtected += protectedHere != 0;
        m_legible += legibleHere;
        m_filesLegible += legibleHere != 0;
        // A place with a reason is an address that stays legible and is listed even with --quiet.
        // One without a reason can be protected, so it is listed only under --check, and not with
        // --quiet.
        for (const AddressPlace &place : result.places) {
            if (!place.why.empty())
                line(path, place, place.why);
            else if (m_options.checkOnly && !m_options.quiet)
                line(path, place, "legible; --site protects it");
        }
    }

    void line(const std::string &path, const AddressPlace &place, std::string_view why)
    {
        // Only the path goes through EscapedText(); the reason is added as it is.
        m_lines += EscapedText(path) + ':' + std::to_string(place.line) + ':' +
                   std::to_string(place.column) + ": " + std::string(why) + '\n';
    }

    // Marks the whole run as failed, which nothing resets, so a later folder without trouble
    // cannot turn the status back to Success.
    void fail(const std::string &path, const std::string &what)
    {
        m_failed = true;
        ReportDiagnostic(path, what);
    }

    std::string summary() const
    {
        const std::string done = m_options.checkOnly ? " to protect in " : " protected in ";
        return counted(m_files, "file", "files") + ", " +
               counted(m_protected, "address", "addresses") + done +
               counted(m_filesProtected, "file", "files") + ", " + grouped(m_legible) +
               " legible in " + counted(m_filesLegible, "file", "files");
    }

    // Held by reference: the options must outlive the run, as they do in ProtectSites().
    const TEncodeOptions &m_options;
    // Kept until finish(), because the summary is printed first and its totals are known only
    // after the last folder.
    std::string m_lines;
    std::size_t m_files = 0;
    std::size_t m_protected = 0;
    std::size_t m_filesProtected = 0;
    std::size_t m_legible = 0;
    std::size_t m_filesLegible = 0;
    bool m_failed = false;
};

} // namespace

// One run serves all the folders, so the summary gives totals over them and not one for each.
int ProtectSites(const TEncodeOptions &options)
{
    TSiteRun run(options);
    for (const std::string &folder : options.operands)
        run.walk(folder);
    return run.finish();
}

} // namespace quendrel
