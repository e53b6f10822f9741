#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Page NUMBER of the benchmarks' generated site, as dense as generated sites are (about 14
/// elements per KB): navigation, sections with tables and figures, comments, styles, a script
/// and a few mailto links; the same bytes for the same number.
std::string SitePage(std::size_t number);

/// Pages from the first on until they hold at least \a bytes.
std::vector<std::string> GenerateSite(std::size_t bytes);
