#include "tpagefolder.h"

#include "folderstate.h"
#include "pageerror.h"
#include "readwhole.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quendrel {

namespace {

// A folder that may be searched but not read is still a way to its pages.
#ifdef O_PATH
constexpr int SearchOnly = O_PATH;
#else
constexpr int SearchOnly = O_RDONLY;
#endif
constexpr int FolderFlags = SearchOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int ListFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Links a path may pass through before it counts as a loop, as the kernel allows.
constexpr int MostLinks = 40;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == geteuid();
}

// A folder's descriptor, or the current folder's AT_FDCWD.
bool isOpen(int descriptor)
{
    return descriptor >= 0 || descriptor == AT_FDCWD;
}

// Whether \a name in \a folder is a link, after an open that did not follow it failed; errno
// stays as the open left it.
bool isLink(int folder, const std::string &name)
{
    const int failure = errno;
    struct stat status {
    };
    const bool link = (failure == ENOTDIR || failure == ELOOP) &&
                      fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(status.st_mode);
    errno = failure;
    return link;
}

std::vector<std::string> splitPath(const std::string &path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The descriptor, closed when the owner goes unless it is released.
class TOwnedDescriptor
{
public:
    explicit TOwnedDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {}
    ~TOwnedDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    TOwnedDescriptor(const TOwnedDescriptor &) = delete;
    TOwnedDescriptor &operator=(const TOwnedDescriptor &) = delete;
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }
    void reset(int descriptor)
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

std::string readLink(int folder, const std::string &name, std::error_code &error)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) {
        error = lastError();
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::vector<std::string> currentFolderNames(std::error_code &error)
{
    std::string path(PATH_MAX, '\0');
    if (!getcwd(path.data(), path.size())) {
        error = lastError();
        return {};
    }
    path.resize(path.find('\0'));
    return splitPath(path);
}

} // namespace

// Walks \a path from "/" or the current folder one name at a time without letting the system
// follow a link; a link is followed here, when its owner is trusted, by walking its target.
std::shared_ptr<TFolderState> OpenNamedFolder(const std::string &path, std::error_code &error)
{
    const bool fromRoot = path.starts_with('/');
    std::vector<std::string> absolute =
        fromRoot ? std::vector<std::string>{} : currentFolderNames(error);
    if (error)
        return nullptr;
    // The current folder is the caller's own and already held by the system, also where it
    // may be searched but not read, which no opening of "." could do everywhere (Node's).
    TOwnedDescriptor folder(fromRoot ? open("/", FolderFlags) : AT_FDCWD);
    if (!isOpen(folder.get())) {
        error = lastError();
        return nullptr;
    }
    const std::vector<std::string> given = splitPath(path);
    std::deque<std::string> names(given.begin(), given.end());
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (!absolute.empty()) {
                folder.reset(openat(folder.get(), "..", FolderFlags));
                absolute.pop_back();
            }
        } else {
            const int next = openat(folder.get(), name.c_str(), FolderFlags);
            if (next >= 0) {
                folder.reset(next);
                absolute.push_back(name);
                continue;
            }
            struct stat status {
            };
            if ((errno != ELOOP && errno != ENOTDIR) ||
                fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(status.st_mode)) {
                error = lastError();
                return nullptr;
            }
            if (!trustedOwner(status.st_uid)) {
                error = PageError::UntrustedLink;
                return nullptr;
            }
            if (++links > MostLinks) {
                error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
                return nullptr;
            }
            const std::string target = readLink(folder.get(), name, error);
            if (error)
                return nullptr;
            const std::vector<std::string> targetNames = splitPath(target);
            names.insert(names.begin(), targetNames.begin(), targetNames.end());
            if (target.starts_with('/')) {
                folder.reset(open("/", FolderFlags));
                absolute.clear();
            }
        }
        if (!isOpen(folder.get())) {
            error = lastError();
            return nullptr;
        }
    }
    auto state = std::make_shared<TFolderState>();
    state->descriptor = folder.release();
    state->absolute = std::move(absolute);
    return state;
}

namespace {

std::shared_ptr<TFolderState> childState(const std::shared_ptr<const TFolderState> &parent,
                                         int descriptor, const std::string &name)
{
    auto state = std::make_shared<TFolderState>();
    state->descriptor = descriptor;
    state->root = parent->root ? parent->root : parent;
    state->absolute = parent->absolute;
    state->absolute.push_back(name);
    state->prefix = parent->prefix + name + '/';
    return state;
}

// The names of \a target, a link's text in the folder \a names, from "/" with "." and ".."
// taken out; no name on the way is a link, so that ".." means the folder before.
std::vector<std::string> resolvedNames(std::vector<std::string> names, const std::string &target)
{
    if (target.starts_with('/'))
        names.clear();
    for (std::string &name : splitPath(target)) {
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (name != ".") {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// The folder of the file that the link \a name in \a folder leads to, when the link rule lets
// it be followed, with the file's name in it in \a target; \a seen is what lstat saw of the
// link, and then of the file.
std::shared_ptr<const TFolderState> followedLink(const std::shared_ptr<const TFolderState> &folder,
                                                 const std::string &name, std::string &target,
                                                 struct stat &seen, std::error_code &error)
{
    const uid_t linkOwner = seen.st_uid;
    if (!trustedOwner(linkOwner)) {
        error = PageError::UntrustedLink;
        return nullptr;
    }
    const std::string text = readLink(folder->descriptor, name, error);
    if (error)
        return nullptr;
    const std::vector<std::string> names = resolvedNames(folder->absolute, text);
    const TFolderState &root = folder->treeRoot();
    if (names.size() <= root.absolute.size() ||
        !std::equal(root.absolute.begin(), root.absolute.end(), names.begin())) {
        error = PageError::LinkOutsideTree;
        return nullptr;
    }
    std::shared_ptr<const TFolderState> reached = folder->root ? folder->root : folder;
    for (auto it = names.begin() + static_cast<std::ptrdiff_t>(root.absolute.size());
         it + 1 != names.end(); ++it) {
        const int next = openat(reached->descriptor, it->c_str(), FolderFlags);
        if (next < 0) {
            error = isLink(reached->descriptor, *it) ? std::error_code(PageError::LinkToLink)
                                                     : lastError();
            return nullptr;
        }
        reached = childState(reached, next, *it);
    }
    target = names.back();
    if (fstatat(reached->descriptor, target.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        error = lastError();
        return nullptr;
    }
    if (S_ISLNK(seen.st_mode) || !trustedOwner(seen.st_uid)) {
        error = S_ISLNK(seen.st_mode) ? PageError::LinkToLink : PageError::UntrustedLink;
        return nullptr;
    }
    return reached;
}

// Opens the regular file \a name in \a folder, which must be the file \a seen there, and reads it.
std::optional<TPageFile> openRegular(const std::shared_ptr<const TFolderState> &folder,
                                     const std::string &name, const struct stat &seen,
                                     bool throughLink, std::error_code &error)
{
    if (!S_ISREG(seen.st_mode)) {
        error = PageError::NotRegularFile;
        return std::nullopt;
    }
    // Without blocking, should a pipe have taken the name meanwhile.
    TOwnedDescriptor file(openat(folder->descriptor, name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {
    };
    if (file.get() < 0 || fstat(file.get(), &opened) != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
        error = PageError::ChangedMeanwhile;
        return std::nullopt;
    }
    std::string bytes;
    error = ReadWhole(file.get(), bytes);
    if (error)
        return std::nullopt;
    auto native = std::make_unique<TPageFile::Native>();
    native->descriptor = file.release();
    native->device = opened.st_dev;
    native->inode = opened.st_ino;
    native->throughLink = throughLink;
    return TPageFile(folder, name, folder->prefix + name, std::move(native), std::move(bytes));
}

} // namespace

TFolderState::~TFolderState()
{
    if (descriptor >= 0)
        close(descriptor);
}

TPageFile::Native::~Native()
{
    if (descriptor >= 0)
        close(descriptor);
}

std::optional<TPageFolder> TPageFolder::openFolder(const std::string &name,
                                                   std::error_code &error) const
{
    error.clear();
    const int descriptor = openat(m_state->descriptor, name.c_str(), FolderFlags);
    if (descriptor < 0) {
        // A link is refused as a link, which the system, opening the link itself, calls no folder.
        error = isLink(m_state->descriptor, name)
                    ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                    : lastError();
        return std::nullopt;
    }
    return TPageFolder(childState(m_state, descriptor, name));
}

std::error_code TPageFolder::sync() const
{
    return SyncFolder(m_state->descriptor);
}

std::vector<TFolderEntry> TPageFolder::entries(std::error_code &error) const
{
    error.clear();
    // A listing of its own, so that this folder's descriptor keeps its offset and stays open.
    const int listed = openat(m_state->descriptor, ".", ListFlags);
    DIR *folder = listed < 0 ? nullptr : fdopendir(listed);
    if (!folder) {
        error = lastError();
        if (listed >= 0)
            close(listed);
        return {};
    }
    std::vector<TFolderEntry> found;
    try {
        errno = 0;
        while (const dirent *entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat status {
            };
            TFolderEntry::Kind kind = TFolderEntry::Kind::Other;
            if (fstatat(m_state->descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                kind = S_ISREG(status.st_mode)   ? TFolderEntry::Kind::File
                       : S_ISDIR(status.st_mode) ? TFolderEntry::Kind::Folder
                       : S_ISLNK(status.st_mode) ? TFolderEntry::Kind::Link
                                                 : TFolderEntry::Kind::Other;
            found.push_back({name, kind});
            errno = 0;
        }
        if (errno != 0)
            error = lastError();
    } catch (const std::bad_alloc &) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
    closedir(folder);
    return ListedEntries(std::move(found), error);
}

std::optional<TPageFile> TPageFolder::openPage(const std::string &name,
                                               std::error_code &error) const
{
    error.clear();
    try {
        struct stat seen {
        };
        if (fstatat(m_state->descriptor, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            error = lastError();
            return std::nullopt;
        }
        if (!S_ISLNK(seen.st_mode))
            return openRegular(m_state, name, seen, false, error);
        std::string target;
        const std::shared_ptr<const TFolderState> folder =
            followedLink(m_state, name, target, seen, error);
        return folder ? openRegular(folder, target, seen, true, error) : std::nullopt;
    } catch (const std::bad_alloc &) {
        error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

} // namespace quendrel
