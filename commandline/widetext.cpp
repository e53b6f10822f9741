/*
 * Converts between UTF-8 and UTF-16 through the Windows API and wraps the thread's last error in a
 * std::error_code. Both conversions call the API twice, first for the size and then for the text.
 * The error category uses the UTF-16 to UTF-8 direction to turn system messages into narrow
 * strings.
 */
#include "widetext.h"

#ifdef _WIN32

#include <windows.h>

namespace quendrel {

std::wstring Widened(std::string_view text)
{
    // An explicit length, unlike -1, keeps a terminating null out of the count and allows views
    // that have none. For empty text the sizing call returns 0 and the result is empty.
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrowed(std::wstring_view text)
{
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

namespace {

class TWindowsErrorCategory : public std::error_category
{
public:
    const char *name() const noexcept override { return "windows"; }
    std::string message(int code) const override
    {
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
        // here, hence the cast of a pointer to the pointer.
        wchar_t *text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        std::wstring_view shown(text, length);
        // The system ends its messages with a full stop and a line end, which a line of its
        // own does not want.
        while (!shown.empty() && (shown.back() == L'\n' || shown.back() == L'\r' ||
                                  shown.back() == L'.' || shown.back() == L' '))
            shown.remove_suffix(1);
        // An unknown code yields length 0 and so "error " with the number. The text is copied here
        // because the view points into the buffer freed next.
        std::string message = shown.empty() ? "error " + std::to_string(code) : Narrowed(shown);
        LocalFree(text);
        return message;
    }
};

} // namespace

std::error_code LastWindowsError()
{
    // An error_code keeps only a pointer to its category and compares categories by address, so
    // one static object must serve all calls.
    static const TWindowsErrorCategory category;
    return {static_cast<int>(GetLastError()), category};
}

} // namespace quendrel

#endif
