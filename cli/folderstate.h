#pragma once

#include "tpagefile.h"
#include "tpagefolder.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quendrel {

/**
 * What a TPageFolder and the pages opened from it share: the folder's opening, the tree's
 * root, and where the folder lies, as the names on the way from "/" (no link among them) and as
 * the path given for messages.
 */
struct TFolderState {
    TFolderState() = default;
    TFolderState(const TFolderState &) = delete;
    TFolderState &operator=(const TFolderState &) = delete;
    ~TFolderState();

#ifdef _WIN32
    void *handle = nullptr;
    /// The full path, with the prefix for long paths; the open handle keeps it this folder's.
    std::wstring wide;
#else
    /// The folder's descriptor, AT_FDCWD for the current folder.
    int descriptor = -1;
#endif
    /// The tree's root; null for the root itself.
    std::shared_ptr<const TFolderState> root;
    std::vector<std::string> absolute;
    /// The path for messages with a separator at its end, or empty for the current folder.
    std::string prefix;

    const TFolderState &treeRoot() const
    {
        return root ? *root : *this;
    }
};

/// The page file as it stays open between reading and replacing it.
struct TPageFile::Native {
    Native() = default;
    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;
    ~Native();

    int descriptor = -1;
#ifdef _WIN32
    void *handle = nullptr;
    unsigned long volume = 0;
    unsigned long long index = 0;
#else
    unsigned long long device = 0;
    unsigned long long inode = 0;
    /// Reached through a link, so in a folder that the caller does not hold.
    bool throughLink = false;
#endif
};

/// The separators of a path on this system, the first the one to add.
#ifdef _WIN32
inline constexpr std::string_view PathSeparators = "\\/";
#else
inline constexpr std::string_view PathSeparators = "/";
#endif

/**
 * Opens the folder \a path as named on the command line as the root of a tree, a link on the
 * way followed only as the system's rule allows (TPageFolder::OpenTree()); the prefix for
 * messages is left to the caller.
 */
std::shared_ptr<TFolderState> OpenNamedFolder(const std::string &path, std::error_code &error);

#ifndef _WIN32
/// Writes the entries of the open folder \a folder to the disk.
std::error_code SyncFolder(int folder);
#endif

/// What TPageFolder::entries() returns for what a listing \a found: sorted by the bytes of their
/// names, or none after an \a error.
std::vector<TFolderEntry> ListedEntries(std::vector<TFolderEntry> found,
                                        const std::error_code &error);

} // namespace quendrel
