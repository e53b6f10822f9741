#pragma once

#include "encodeoptions.h"

namespace quendrel {

/**
 * --site: walks each folder of \a options' operands, following no link, and protects every
 * file by its kind (ProtectFile), replacing a changed file as TPageFile::replace() does and
 * leaving an unchanged one untouched; with --check it changes nothing. Standard output then
 * gets one summary line and each address left legible as "FILE:LINE:COLUMN: why" (with
 * --check also those that protecting would change), or with --quiet the legible ones alone.
 * A file that cannot be read or replaced is named on standard error; the others go on.
 * Returns EncodeStatus::Refused when an address is left legible (with --check: when any is
 * legible now) or a file failed, EncodeStatus::Trouble when standard output failed.
 */
int ProtectSites(const TEncodeOptions &options);

} // namespace quendrel
