#pragma once

#include <system_error>

namespace quendrel {

/// Why a page was left as it was, where the system's own error numbers have no word for it.
enum class PageError {
    NotRegularFile = 1, ///< A folder, a device, a pipe: only regular files are pages.
    UntrustedLink,      ///< A link, or its target, owned by someone other than the caller or root.
    LinkOutsideTree,    ///< A link whose target is outside the tree named on the command line.
    LinkToLink,         ///< A link whose target, or a folder on its way, is a link again.
    ChangedMeanwhile,   ///< The name meant another file by the time the new page was ready.
    LinkUnsupported,    ///< A link where links are not followed at all (Windows).
};

/// The category of PageError, whose messages read as the rest of a diagnostic line.
const std::error_category &PageErrorCategory();

std::error_code make_error_code(PageError error);

} // namespace quendrel

template <> struct std::is_error_code_enum<quendrel::PageError> : std::true_type {};
