#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quendrel {

/**
 * The filter mode, --html: reads the whole page on \a in, UTF-8, and writes it to \a out with its
 * mailto links protected, then says on \a diagnostics how many there were. A page that is not
 * UTF-8 is refused with a message, and nothing is written. Returns EncodeStatus::Refused for a
 * refused page, EncodeStatus::Success otherwise.
 */
int ProtectPage(std::istream &in, std::ostream &out, std::ostream &diagnostics);

/**
 * --html --in-place: protects the mailto links of each of \a files and puts the result in its
 * place in one step, by renaming a finished copy in the same folder over it, with its permission
 * bits. A page that is unchanged is not written. A file that cannot be read, is not UTF-8 or
 * cannot be replaced is named on \a diagnostics and left as it was; the others go on. Each file
 * gets one line there. Returns EncodeStatus::Refused when any file failed.
 */
int ProtectFilesInPlace(const std::vector<std::string> &files, std::ostream &diagnostics);

} // namespace quendrel
