#pragma once

#include <string_view>

namespace quendrel {

/**
 * Writes "quendrel-encode: NAME: WHAT" and a line feed on standard error with one write, so
 * that parallel runs never mix their lines; \a name is shown escaped (EscapedText), \a what
 * as given and cut at its first line feed. At a Windows console the line goes out as UTF-16.
 * Nothing is thrown, whatever happens.
 */
void ReportDiagnostic(std::string_view name, std::string_view what) noexcept;

/// Writes "quendrel-encode: WHAT" the same way, for a message about no particular name.
void ReportDiagnostic(std::string_view what) noexcept;

} // namespace quendrel
