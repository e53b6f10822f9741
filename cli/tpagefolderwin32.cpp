/*
 * Opens folders and reads pages on Windows by full path, then judges what was opened by asking the
 * handle itself. OpenNamedFolder makes the caller's path absolute and stores it beside the
 * folder's handle in a TFolderState; openFolder, entries and openPage extend that stored path. A
 * link named to openFolder or openPage is opened as itself and refused, while the starting path
 * may pass through links. The destructors of TFolderState and TPageFile::Native close the handles
 * stored in them, and failures are reported through the error argument.
 */
#include "tpagefolder.h"

#include "folderstate.h"
#include "pageerror.h"
#include "readwhole.h"
#include "widetext.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <new>
#include <windows.h>

namespace quendrel {

namespace {

constexpr std::wstring_view LongPathPrefix = L"\\\\?\\";

// The full path of \a path with the prefix that lifts the length limit of MAX_PATH.
std::wstring fullPath(const std::string &path, std::error_code &error)
{
    const std::wstring wide = Widened(path);
    // Called with no buffer, this returns the size with the terminating null; the second call
    // returns the length without it. For "C:\a" that is 5 and then 4, so a length of size or more
    // means the path did not fit.
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) {
        error = LastWindowsError();
        return {};
    }
    full.resize(length);
    if (full.starts_with(LongPathPrefix))
        return full;
    // A network path keeps one of its two leading backslashes: "\\srv\share" becomes
    // "\\?\UNC\srv\share".
    if (full.starts_with(L"\\\\"))
        return std::wstring(LongPathPrefix) + L"UNC" + full.substr(1);
    return std::wstring(LongPathPrefix) + full;
}

std::wstring joined(const TFolderState &folder, const std::string &name)
{
    std::wstring path = folder.wide;
    // A drive's root already ends in a backslash, so "\\?\C:\" and "a" give "\\?\C:\a" without a
    // doubled separator.
    if (!path.ends_with(L'\\'))
        path += L'\\';
    return path + Widened(name);
}

// Held open without leave to delete, so that the folder cannot be renamed or replaced while the
// run works in it.
HANDLE openFolderHandle(const std::wstring &path, DWORD flags, std::error_code &error)
{
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastWindowsError();
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        error = LastWindowsError();
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    } else if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    // The error must be clear on entry, since one left from before would close a good handle here.
    // Failure is returned as null, not INVALID_HANDLE_VALUE, because callers and the state's
    // destructor test for null.
    if (error) {
        CloseHandle(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

std::shared_ptr<TFolderState> OpenNamedFolder(const std::string &path, std::error_code &error)
{
    std::wstring full = fullPath(path, error);
    if (error)
        return nullptr;
    // The caller named the path: a link on its way is the caller's own choice.
    const HANDLE handle = openFolderHandle(full, 0, error);
    if (!handle)
        return nullptr;
    auto state = std::make_shared<TFolderState>();
    state->handle = handle;
    state->wide = std::move(full);
    return state;
}

namespace {

TFolderEntry::Kind kindOf(DWORD attributes)
{
    // Tested before the folder bit, because a junction or a link to a folder carries both
    // attributes and must count as a link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return TFolderEntry::Kind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TFolderEntry::Kind::Folder;
    return TFolderEntry::Kind::File;
}

} // namespace

// Nothing is flushed here, and success is reported unconditionally.
std::error_code TPageFolder::sync() const
{
    return {};
}

TFolderState::~TFolderState()
{
    if (handle)
        CloseHandle(handle);
}

TPageFile::Native::~Native()
{
    // The descriptor owns the handle once it has one.
    if (descriptor >= 0)
        _close(descriptor);
    else if (handle)
        CloseHandle(handle);
}

std::optional<TPageFolder> TPageFolder::openFolder(const std::string &name,
                                                   std::error_code &error) const
{
    error.clear();
    std::wstring full = joined(*m_state, name);
    const HANDLE handle = openFolderHandle(full, FILE_FLAG_OPEN_REPARSE_POINT, error);
    if (!handle)
        return std::nullopt;
    auto state = std::make_shared<TFolderState>();
    state->handle = handle;
    state->wide = std::move(full);
    // The starting folder has no root of its own, so its children take it as theirs and deeper
    // folders pass the same one on. The prefix grows alongside: opening "a" and then "b" appends
    // "a\" and "b\".
    state->root = m_state->root ? m_state->root : m_state;
    state->prefix = m_state->prefix + name + '\\';
    return TPageFolder(std::move(state));
}

std::vector<TFolderEntry> TPageFolder::entries(std::error_code &error) const
{
    error.clear();
    std::vector<TFolderEntry> found;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileExW((m_state->wide + L"\\*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        error = LastWindowsError();
        return {};
    }
    try {
        do {
            const std::wstring_view name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back({Narrowed(name), kindOf(entry.dwFileAttributes)});
        } while (FindNextFileW(search, &entry));
        // FindNextFileW also returns false at the normal end, which only the last error tells from
        // a failure; it has to be read before another call can change it.
        if (GetLastError() != ERROR_NO_MORE_FILES)
            error = LastWindowsError();
    } catch (const std::bad_alloc &) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
    // Reached after a caught bad_alloc too, so the search is closed on that path as well. Entries
    // found before a failure are handed on together with the error.
    FindClose(search);
    return ListedEntries(std::move(found), error);
}

std::optional<TPageFile> TPageFolder::openPage(const std::string &name,
                                               std::error_code &error) const
{
    error.clear();
    try {
        const std::wstring full = joined(*m_state, name);
        // Leave to delete, so that the page can be replaced while it is open.
        const HANDLE handle = CreateFileW(
            full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // Saved first, because GetFileAttributesW may overwrite the last error.
            error = LastWindowsError();
            // A folder cannot be opened as a file at all.
            const DWORD attributes = GetFileAttributesW(full.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                error = PageError::NotRegularFile;
            return std::nullopt;
        }
        auto native = std::make_unique<TPageFile::Native>();
        // From here on native owns the handle, so the early returns below close it through its
        // destructor.
        native->handle = handle;
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(handle, &information)) {
            error = LastWindowsError();
            return std::nullopt;
        }
        // Asked of the open handle rather than the path, so the answer concerns the very file that
        // is read. The link bit decides first when both are set.
        if (information.dwFileAttributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
            error = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                        ? PageError::LinkUnsupported
                        : PageError::NotRegularFile;
            return std::nullopt;
        }
        native->volume = information.dwVolumeSerialNumber;
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high part
        // of 1 and a low part of 5 give 4294967301.
        native->index = (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                        information.nFileIndexLow;
        // On success the descriptor takes over the handle, and _close closes both. On failure it
        // is negative, so the destructor falls back to CloseHandle.
        native->descriptor =
            _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (native->descriptor < 0) {
            error = std::make_error_code(std::errc::too_many_files_open);
            return std::nullopt;
        }
        std::string bytes;
        error = ReadWhole(native->descriptor, bytes);
        if (error)
            return std::nullopt;
        return TPageFile(m_state, name, m_state->prefix + name, std::move(native),
                         std::move(bytes));
    } catch (const std::bad_alloc &) {
        error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

} // namespace quendrel
