#pragma once

#include "tusagetext.h"
#include "usagelanguage.h"

namespace quendrel {

/// The usage that quendrel-encode --help prints, in language.
TUsageText EncodeUsage(UsageLanguage language);

} // namespace quendrel
