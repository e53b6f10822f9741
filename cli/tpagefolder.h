#pragma once

#include "tpagefile.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quendrel {

struct TFolderState;

/// One name in a folder, with what it is; a link is a link, whatever it points to.
struct TFolderEntry {
    enum class Kind { File, Folder, Link, Other };
    std::string name;
    Kind kind = Kind::Other;
};

/**
 * A folder of pages, opened once: every file and folder in it is reached relative to this
 * opening (a descriptor on Linux, a handle on Windows), never by its path again, so that a
 * folder or link swapped in meanwhile is not followed. The folder named on the command line is
 * the root of a tree; the folders opened from it belong to that tree, and a link to a page is
 * followed only to a file inside it (see openPage()). Copies share the opening; names are
 * UTF-8 on every system. Not for use from several threads at once.
 */
class TPageFolder
{
public:
    /**
     * Opens the folder \a path as named on the command line, as the root of a tree. A link on
     * the way is followed only when it is owned by the caller or by root, so that no other user
     * can point the run elsewhere.
     */
    static std::optional<TPageFolder> OpenTree(const std::string &path, std::error_code &error);

    /**
     * Opens the folder that holds the FILE \a path as named on the command line, as OpenTree()
     * does, and sets \a name to the file's name in it. A path ending in a slash, ".", ".." or
     * nothing names no file: PageError::NotRegularFile.
     */
    static std::optional<TPageFolder> OpenTreeOfFile(const std::string &path, std::string &name,
                                                     std::error_code &error);

    /// Opens the folder \a name in this one, of the same tree; a link is never followed here.
    std::optional<TPageFolder> openFolder(const std::string &name, std::error_code &error) const;

    /// The folder's entries without "." and "..", sorted by their bytes.
    std::vector<TFolderEntry> entries(std::error_code &error) const;

    /**
     * Opens the page \a name in this folder and reads it whole. A link is followed only when
     * the link and its target are owned by the caller or by root and the target is a regular
     * file inside the tree, reached through no further link; otherwise a PageError says why.
     * Windows follows no link here (PageError::LinkUnsupported).
     * Lack of memory is std::errc::not_enough_memory, never an exception.
     */
    std::optional<TPageFile> openPage(const std::string &name, std::error_code &error) const;

    /// Writes the folder's entries to the disk, as replace() does with TFolderSync::Now: after
    /// its pages were replaced with TFolderSync::Later. Windows' file systems keep renames
    /// themselves; there it does nothing.
    std::error_code sync() const;

    /// The folder's path for messages, to put before a name: as given on the command line, with
    /// the names below it, ending in a separator; empty for the current folder.
    const std::string &path() const;

private:
    explicit TPageFolder(std::shared_ptr<const TFolderState> state);

    std::shared_ptr<const TFolderState> m_state;
};

} // namespace quendrel
