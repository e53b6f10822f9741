#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Page NUMBER of the benchmarks' generated site: a typical size, navigation, styles, a script
/// and a few mailto links; the same bytes for the same number.
std::string SitePage(std::size_t number);

/// Pages from the first on until they hold at least \a bytes.
std::vector<std::string> GenerateSite(std::size_t bytes);
