#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace quendrel {

struct TFolderState;

/// When TPageFile::replace() writes the page's folder, with the rename in it, to the disk: at
/// once, or, for a run that replaces many pages of one folder, by TPageFolder::sync() after the
/// last of them.
enum class TFolderSync { Now, Later };

/**
 * A page opened and read by TPageFolder::openPage(): its bytes, and the file itself, still
 * open, so that replace() puts the new page exactly in its place.
 */
class TPageFile
{
public:
    TPageFile(TPageFile &&other) noexcept;
    TPageFile &operator=(TPageFile &&other) noexcept;
    TPageFile(const TPageFile &) = delete;
    TPageFile &operator=(const TPageFile &) = delete;
    ~TPageFile();

    /// The page as it was read.
    const std::string &bytes() const { return m_bytes; }
    /// Frees the bytes, so that no more than the old page and the new one are held at once.
    void releaseBytes();

    /**
     * Replaces the page by \a bytes in one step, as `sed -i` does: a new file, readable by its
     * owner alone while it is written, in the page's folder, given the page's owner, group,
     * mode and ACL, written to the disk and renamed over the page, and the folder written to
     * the disk after it. Where the owner (or group) cannot be kept, set-uid (set-gid) is
     * dropped. A hard link to the page keeps the old page. A signal that ends the program
     * meanwhile removes the new file first. On failure the page is left as it was and the
     * new file removed; the error says why (PageError::ChangedMeanwhile when the name no
     * longer meant the page that was read). With TFolderSync::Later the folder is left for
     * TPageFolder::sync(), except for a page reached through a link, whose folder is another.
     */
    std::error_code replace(std::string_view bytes, TFolderSync folderSync = TFolderSync::Now);

    /// The page's path for messages: its folder's path and its name (the link's target's for
    /// a page reached through a link).
    const std::string &path() const { return m_path; }

    /// The open file, as only TPageFolder makes one.
    struct Native;
    TPageFile(std::shared_ptr<const TFolderState> folder, std::string name, std::string path,
              std::unique_ptr<Native> file, std::string bytes);

private:
    std::shared_ptr<const TFolderState> m_folder;
    std::string m_name;
    std::string m_path;
    std::unique_ptr<Native> m_file;
    std::string m_bytes;
};

} // namespace quendrel
