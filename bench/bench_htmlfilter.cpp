// The HTML filter over a generated site of 100 MB: pages of a typical size with a few mailto
// links each, filtered in memory. Beside it the same bytes parsed by gumbo, the floor of a
// filter built on a full parser, and the filter's own tokenizer alone.
#include "htmltokenizer.h"
#include "mailtoprotector.h"
#include "median.h"
#include "sitepages.h"

#include <gumbo.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t SiteBytes = std::size_t{100} * 1000 * 1000;
constexpr int Rounds = 3;
constexpr double RatioAim = 1.5;

double secondsFor(const std::function<void()> &work)
{
    std::vector<double> rounds;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = Clock::now();
        work();
        rounds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(rounds);
}

} // namespace

int main()
{
    const std::vector<std::string> site = GenerateSite(SiteBytes);
    const std::size_t bytes =
        std::accumulate(site.begin(), site.end(), std::size_t{0},
                        [](std::size_t sum, const std::string &html) { return sum + html.size(); });
    std::size_t links = 0;
    std::size_t tags = 0;

    const double filter = secondsFor([&] {
        links = std::accumulate(site.begin(), site.end(), std::size_t{0},
                                [](std::size_t sum, const std::string &html) {
                                    return sum + quendrel::ProtectMailtoLinks(html)->links;
                                });
    });
    const double tokenizer = secondsFor([&] {
        tags = 0;
        for (const std::string &html : site) {
            quendrel::HtmlTokenizer tokens(html);
            while (tokens.next() != nullptr)
                ++tags;
        }
    });
    const double gumbo = secondsFor([&] {
        for (const std::string &html : site)
            gumbo_destroy_output(
                &kGumboDefaultOptions,
                gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
    });

    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("site: %zu pages, %.1f MB, %zu mailto links, %zu start tags\n", site.size(),
                megabytes, links, tags);
    std::printf("%-28s %8.3f s %9.1f MB/s\n", "filter (ProtectMailtoLinks)", filter,
                megabytes / filter);
    std::printf("%-28s %8.3f s %9.1f MB/s\n", "its tokenizer alone", tokenizer,
                megabytes / tokenizer);
    std::printf("%-28s %8.3f s %9.1f MB/s\n", "gumbo parse (the floor)", gumbo, megabytes / gumbo);
    std::printf("filter / gumbo parse: %.2f (aim: at most %.1f)\n", filter / gumbo, RatioAim);
    return 0;
}
