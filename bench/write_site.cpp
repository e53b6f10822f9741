// The native side of bench_web: writes the filter benchmark's site to a file, each page as
// its length in eight little-endian bytes and its bytes, and prints the seconds the native
// filter takes over it, the median of three rounds, for the same run's ratio.
#include "mailtoprotector.h"
#include "median.h"
#include "sitepages.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::size_t SiteBytes = std::size_t{100} * 1000 * 1000;
constexpr int Rounds = 3;

bool writeSite(const char *path, const std::vector<std::string> &site)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string &html : site) {
        char length[8];
        for (std::size_t i = 0; i < sizeof length; ++i)
            length[i] = static_cast<char>((html.size() >> (8 * i)) & 0xFF);
        out.write(length, sizeof length)
            .write(html.data(), static_cast<std::streamsize>(html.size()));
    }
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: write_site FILE\n");
        return 2;
    }
    const std::vector<std::string> site = GenerateSite(SiteBytes);
    if (!writeSite(argv[1], site)) {
        std::fprintf(stderr, "write_site: cannot write %s\n", argv[1]);
        return 1;
    }
    std::vector<double> rounds;
    std::size_t links = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        links = std::accumulate(site.begin(), site.end(), std::size_t{0},
                                [](std::size_t sum, const std::string &html) {
                                    return sum + quendrel::ProtectMailtoLinks(html)->links;
                                });
        rounds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%.6f %zu\n", median(rounds), links);
    return 0;
}
