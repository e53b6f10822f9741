#pragma once

#include "tpagefile.h"

#include <memory>
#include <string>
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
#endif
};

} // namespace quendrel
