#pragma once

#include <string>
#include <vector>

namespace quendrel {

/**
 * The filter mode, --html: reads the whole page on standard input, UTF-8, and writes it to
 * standard output with its addresses protected as --site protects a page (ProtectFileOfKind),
 * then says in a diagnostic line how many mailto links there were. A page that is not UTF-8 is
 * refused with a message, and nothing is written. Returns EncodeStatus::Refused for a refused page,
 * EncodeStatus::Trouble when reading or writing failed (with its message), EncodeStatus::Success
 * otherwise.
 */
int ProtectPage();

/**
 * --html --in-place: protects the addresses of each of \a files and puts the result in its
 * place as TPageFile::replace() does; a page that is unchanged is not written. A file that
 * cannot be read, is not UTF-8, does not fit in memory or cannot be replaced is named in a
 * diagnostic line and left as it was; the others go on. Each file gets one line. Returns
 * EncodeStatus::Refused when any file failed.
 */
int ProtectFilesInPlace(const std::vector<std::string> &files);

} // namespace quendrel
