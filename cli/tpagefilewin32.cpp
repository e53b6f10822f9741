/*
 * Replaces a page on Windows by writing a new file beside it and swapping the two.
 * TPageFile::replace() takes a TTemporary through its steps in a fixed order, each run only while
 * no error is set, and the destructor of TTemporary removes the new file if the swap was not
 * reached or failed. The page's own open file supplies the security to copy and the volume and
 * index that identify it. It is given up just before the swap, so replace() can be called only
 * once for a page.
 */
#include "tpagefile.h"

#include "folderstate.h"
#include "pageerror.h"
#include "tpendingtemporary.h"
#include "widetext.h"

#include <cstdio>
#include <io.h>
#include <iterator>
#include <random>
#include <utility>
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace quendrel {

namespace {

// Short, so that any name that fits in a folder fits beside it.
constexpr wchar_t TemporaryPattern[] = L".quendrel-%08x";
// Only a name that is already taken leads to another attempt; other errors end the loop in
// create() at once.
constexpr int TemporaryAttempts = 16;
// Full access for the user who runs the program alone, nothing inherited from the folder, in
// the form ConvertStringSecurityDescriptorToSecurityDescriptorW reads.
std::wstring userOnly()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // Called without a buffer, this only reports the size that the user's entry needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring result;
    std::string buffer(size, '\0');
    wchar_t *sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &sid)) {
        // For the SID S-1-5-18 this gives "D:P(A;;FA;;;S-1-5-18)". On failure the result stays
        // empty, which create() treats as an error.
        result = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
        LocalFree(sid);
    }
    CloseHandle(token);
    return result;
}

// Owns the new file from create() until replace() succeeds. The handle and the name are tracked
// apart, because the file still has to be deleted after closeFile() has given up the handle.
class TTemporary
{
public:
    explicit TTemporary(const std::wstring &folder)
        : m_folder(folder)
    {}
    ~TTemporary() { discard(); }
    TTemporary(const TTemporary &) = delete;
    TTemporary &operator=(const TTemporary &) = delete;

    std::error_code create()
    {
        SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
        const std::wstring descriptor = userOnly();
        if (descriptor.empty() ||
            !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                descriptor.c_str(), SDDL_REVISION_1, &security.lpSecurityDescriptor, nullptr))
            return LastWindowsError();
        std::random_device random;
        // What is returned when every attempt met an existing name; success clears it and another
        // failure overwrites it.
        std::error_code error = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < TemporaryAttempts && m_handle == INVALID_HANDLE_VALUE;
             ++attempt) {
            // The pattern takes 15 characters with its null, so there is room for 23; a finished
            // name such as ".quendrel-0000beef" needs 19.
            wchar_t name[sizeof TemporaryPattern / sizeof(wchar_t) + 8];
            std::swprintf(name, std::size(name), TemporaryPattern, static_cast<unsigned>(random()));
            m_path = m_folder + name;
            TPendingTemporary pending;
            // Leave to delete, so that the console's handler can remove it while it is open.
            m_handle = CreateFileW(m_path.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER,
                                   FILE_SHARE_DELETE, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
            if (m_handle != INVALID_HANDLE_VALUE) {
                pending.set(m_path.c_str());
                m_created = true;
                error.clear();
            } else if (GetLastError() != ERROR_FILE_EXISTS) {
                error = LastWindowsError();
                break;
            }
        }
        LocalFree(security.lpSecurityDescriptor);
        return error;
    }

    std::error_code write(std::string_view bytes)
    {
        // WriteFile() takes a 32-bit size, so larger pages go in pieces: 2.5 GiB is written as 1,
        // 1 and 0.5 GiB.
        constexpr std::size_t Most = std::size_t{1} << 30;
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(bytes.size() < Most ? bytes.size() : Most);
            if (!WriteFile(m_handle, bytes.data(), size, &written, nullptr))
                return LastWindowsError();
            bytes.remove_prefix(written);
        }
        // The contents must be on the disk before the new file takes the page's name.
        if (!FlushFileBuffers(m_handle))
            return LastWindowsError();
        return {};
    }

    // The page's owner, group and ACL, as far as the user may give them; the ACL at least.
    std::error_code copySecurity(HANDLE page)
    {
        constexpr SECURITY_INFORMATION Everything =
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
        PSID owner = nullptr;
        PSID group = nullptr;
        PACL acl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        DWORD result = GetSecurityInfo(page, SE_FILE_OBJECT, Everything, &owner, &group, &acl,
                                       nullptr, &descriptor);
        // Setting the owner or group can need rights the user lacks, and then the whole call
        // fails; the second call sets the ACL alone, and its result is the one that counts.
        if (result == ERROR_SUCCESS && SetSecurityInfo(m_handle, SE_FILE_OBJECT, Everything, owner,
                                                       group, acl, nullptr) != ERROR_SUCCESS)
            result = SetSecurityInfo(m_handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, acl, nullptr);
        LocalFree(descriptor);
        // These functions return their error code instead of setting the last error, so only the
        // category is borrowed from LastWindowsError().
        return result == ERROR_SUCCESS
                   ? std::error_code()
                   : std::error_code(static_cast<int>(result), LastWindowsError().category());
    }

    std::error_code closeFile()
    {
        // Cleared before closing, so that discard() cannot close the handle a second time even if
        // CloseHandle() fails.
        const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
        return CloseHandle(handle) ? std::error_code() : LastWindowsError();
    }

    // The page takes the new file's place and keeps its own ACL, owner and attributes.
    std::error_code replace(const std::wstring &page)
    {
        TPendingTemporary pending;
        if (!ReplaceFileW(page.c_str(), m_path.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                          nullptr))
            return LastWindowsError();
        pending.clear();
        // The temporary name is gone now, so discard() has nothing left to delete.
        m_created = false;
        return {};
    }

private:
    void discard()
    {
        // Closed first, as a file deleted while open keeps its name until the last handle goes.
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        if (m_created) {
            TPendingTemporary pending;
            DeleteFileW(m_path.c_str());
            pending.clear();
        }
    }

    std::wstring m_folder;
    std::wstring m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_created = false;
};

// Tells whether the path still names the file that was read, by volume and index. A link is opened
// itself, not its target, and a folder can be opened too, so either one put in the page's place is
// seen as different. A path that cannot be opened counts as changed.
bool stillThePage(const std::wstring &path, unsigned long volume, unsigned long long index)
{
    const HANDLE handle = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    // The index comes in two halves of 32 bits: high 1 and low 2 make 4294967298.
    const bool same = GetFileInformationByHandle(handle, &information) &&
                      information.dwVolumeSerialNumber == volume &&
                      ((static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                       information.nFileIndexLow) == index;
    CloseHandle(handle);
    return same;
}

} // namespace

std::error_code TPageFile::replace(std::string_view bytes, TFolderSync /*folderSync*/)
{
    std::wstring folder = m_folder->wide;
    // A drive's root such as "C:\" already ends in a separator; "C:\site" gets one, so that names
    // can simply be appended.
    if (!folder.ends_with(L'\\'))
        folder += L'\\';
    const std::wstring page = folder + Widened(m_name);
    TTemporary temporary(folder);
    std::error_code error = temporary.create();
    if (!error)
        error = temporary.write(bytes);
    if (!error)
        error = temporary.copySecurity(m_file->handle);
    // The new file's handle shares nothing but deletion, so ReplaceFileW() could not open the file
    // while it is held.
    if (!error)
        error = temporary.closeFile();
    // Has to come before m_file is reset, which holds the volume and index to compare with.
    if (!error && !stillThePage(page, m_file->volume, m_file->index))
        error = PageError::ChangedMeanwhile;
    // Windows replaces no file that is open without leave to write.
    m_file.reset();
    if (!error)
        error = temporary.replace(page);
    return error;
}

} // namespace quendrel
