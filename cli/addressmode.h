#pragma once

#include "encodeoptions.h"

#include <iosfwd>

namespace quendrel {

/**
 * The address mode: every operand of \a options, or every line of \a in when there is none, is
 * one address. A valid one gets its anchor and a line feed on \a out, in input order; a refused
 * one gets a diagnostic line (ReportDiagnostic) that names the argument or line by its number and
 * gives the check's message. A line ends at LF or CR LF, or with the input. Stops once \a out has
 * failed. Returns EncodeStatus::Refused when any address was refused, EncodeStatus::Success
 * otherwise.
 */
int EncodeAddresses(const TEncodeOptions &options, std::istream &in, std::ostream &out);

} // namespace quendrel
