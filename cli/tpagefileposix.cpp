#include "tpagefile.h"

#include "folderstate.h"
#include "pageerror.h"
#include "tpendingtemporary.h"

#ifdef QUENDREL_HAVE_ACL
#include <acl/libacl.h>
#include <sys/acl.h>
#endif
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quendrel {

namespace {

// Short, so that any name that fits in a folder fits beside it.
constexpr char TemporaryPattern[] = ".quendrel-%08x";
constexpr int TemporaryAttempts = 16;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

bool namesFile(int folder, const char *name, unsigned long long device, unsigned long long inode)
{
    struct stat named {
    };
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == device &&
           named.st_ino == inode;
}

class TTemporary
{
public:
    explicit TTemporary(int folder)
        : m_folder(folder)
    {}
    ~TTemporary() { discard(); }
    TTemporary(const TTemporary &) = delete;
    TTemporary &operator=(const TTemporary &) = delete;

    // A new file only its owner may read, never a name that exists or a link put there.
    std::error_code create()
    {
        std::random_device random;
        for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
            std::snprintf(m_name, sizeof m_name, TemporaryPattern, static_cast<unsigned>(random()));
            TPendingTemporary pending;
            m_descriptor = openat(m_folder, m_name,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR);
            if (m_descriptor >= 0) {
                pending.set(m_folder, m_name);
                m_exists = true;
                return {};
            }
            if (errno != EEXIST)
                return lastError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    int descriptor() const { return m_descriptor; }

    std::error_code closeFile()
    {
        const int written = std::exchange(m_descriptor, -1);
        return close(written) == 0 ? std::error_code() : lastError();
    }

    bool stillNamed() const
    {
        struct stat opened {
        };
        return fstat(m_descriptor, &opened) == 0 &&
               namesFile(m_folder, m_name, opened.st_dev, opened.st_ino);
    }

    std::error_code renameOver(const char *target)
    {
        TPendingTemporary pending;
        if (renameat(m_folder, m_name, m_folder, target) != 0)
            return lastError();
        pending.clear();
        m_exists = false;
        return {};
    }

private:
    void discard()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
        if (m_exists) {
            TPendingTemporary pending;
            unlinkat(m_folder, m_name, 0);
            pending.clear();
        }
    }

    int m_folder;
    int m_descriptor = -1;
    bool m_exists = false;
    char m_name[sizeof TemporaryPattern + 8] = {};
};

std::error_code writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Owner and group as the page had them, where the caller may give them; set-uid and set-gid
// only with the owner and the group they belonged to.
mode_t keepOwnership(int descriptor, const struct stat &page)
{
    mode_t mode = page.st_mode & 07777;
    if (fchown(descriptor, page.st_uid, page.st_gid) == 0)
        return mode;
    mode &= ~S_ISUID;
    if (fchown(descriptor, static_cast<uid_t>(-1), page.st_gid) != 0)
        mode &= ~S_ISGID;
    return mode;
}

#ifdef QUENDREL_HAVE_ACL

struct TAclFree {
    void operator()(void *acl) const { acl_free(acl); }
};
using TAcl = std::unique_ptr<std::remove_pointer_t<acl_t>, TAclFree>;

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The page's access ACL, or null where it has none beyond its mode or the system has none.
TAcl extendedAcl(int descriptor, std::error_code &error)
{
    TAcl acl(acl_get_fd(descriptor));
    if (!acl) {
        if (!unsupported(errno))
            error = lastError();
        return nullptr;
    }
    mode_t equivalent = 0;
    return acl_equiv_mode(acl.get(), &equivalent) == 0 ? nullptr : std::move(acl);
}

std::error_code applyAcl(int descriptor, const TAcl &acl)
{
    return acl && acl_set_fd(descriptor, acl.get()) != 0 ? lastError() : std::error_code();
}

#else

// Where there is no libacl (Node's file system under Emscripten), the mode is all there is.
struct TAcl {
};

TAcl extendedAcl(int /*descriptor*/, std::error_code & /*error*/)
{
    return {};
}

std::error_code applyAcl(int /*descriptor*/, const TAcl & /*acl*/)
{
    return {};
}

#endif

std::error_code copyAttributes(int page, int copy)
{
    struct stat status {
    };
    if (fstat(page, &status) != 0)
        return lastError();
    std::error_code error;
    const TAcl acl = extendedAcl(page, error);
    if (error)
        return error;
    const mode_t mode = keepOwnership(copy, status);
    if (fchmod(copy, mode) != 0)
        return lastError();
    return applyAcl(copy, acl);
}

} // namespace

std::error_code SyncFolder(int folder)
{
    // A descriptor that can only search the folder cannot sync it.
    const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return lastError();
    const bool synced = fsync(readable) == 0;
    const std::error_code error = synced ? std::error_code() : lastError();
    close(readable);
    return error;
}

std::error_code TPageFile::replace(std::string_view bytes, TFolderSync folderSync)
{
    const int folder = m_folder->descriptor;
    TTemporary temporary(folder);
    std::error_code error = temporary.create();
    if (!error)
        error = writeAll(temporary.descriptor(), bytes);
    // On the disk while only its owner may read it; the page's own attributes come last, just
    // before the rename, so that a file left by SIGKILL is readable by others only when whole.
    if (!error && fsync(temporary.descriptor()) != 0)
        error = lastError();
    if (!error)
        error = copyAttributes(m_file->descriptor, temporary.descriptor());
    // Whoever may write to the folder may have put something else under either name.
    if (!error && (!namesFile(folder, m_name.c_str(), m_file->device, m_file->inode) ||
                   !temporary.stillNamed()))
        error = PageError::ChangedMeanwhile;
    if (!error)
        error = temporary.closeFile();
    if (!error)
        error = temporary.renameOver(m_name.c_str());
    // The page is replaced either way: a folder the system cannot write to the disk (some
    // file systems refuse) changes nothing of that.
    if (!error && (folderSync == TFolderSync::Now || m_file->throughLink))
        SyncFolder(folder);
    return error;
}

} // namespace quendrel
