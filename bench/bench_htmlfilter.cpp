// The HTML filter on pages as dense as generated sites are (navigation, tables, comments, a few
// mailto links; 10 to 15 elements per KB), in memory beside gumbo, then through quendrel-encode
// --html beside cat of the same bytes in the same run: a site filtered --in-place and one
// 100 MB page on standard input. Last the cost per byte of deep pages of several shapes, which
// must stay near the flat page's.
//
// Usage: bench_htmlfilter [QUENDREL_ENCODE]  (by default the one built beside it)
#include "htmltokenizer.h"
#include "mailtoprotector.h"
#include "median.h"
#include "sitepages.h"

#include <gumbo.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t SiteBytes = std::size_t{100} * 1000 * 1000;
constexpr int Rounds = 3;
constexpr double CatRatioAim = 3.0;
constexpr double DepthRatioAim = 2.0;

double secondsFor(const std::function<void()> &work, int rounds = Rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(times);
}

std::size_t startTags(const std::string &html)
{
    std::size_t tags = 0;
    quendrel::HtmlTokenizer tokens(html);
    while (tokens.next() != nullptr)
        ++tags;
    return tags;
}

// The command's time, its files written back first so that no writeback of earlier rows falls
// into it.
double secondsOfCommand(const std::string &command)
{
    sync();
    return secondsFor([&] {
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "bench_htmlfilter: failed: %s\n", command.c_str());
    });
}

void writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The program beside cat, on the same files, in the same run.
void programRows(const std::string &encoder, const std::vector<std::string> &site)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_htmlfilter." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "site");
    std::size_t bytes = 0;
    std::string page;
    for (std::size_t n = 0; n < site.size(); ++n) {
        writeFile(folder / "site" / ("p" + std::to_string(n) + ".html"), site[n]);
        bytes += site[n].size();
        page += site[n];
    }
    writeFile(folder / "page.html", page);
    const std::string dir = folder.string();
    // cat reads the same files in one process and writes their bytes once, as the filter does.
    const double catSite = secondsOfCommand("cat '" + dir + "'/site/*.html > '" + dir + "/out'");
    const double filterSite = secondsOfCommand("'" + encoder + "' --html --in-place '" + dir +
                                               "'/site/*.html 2>/dev/null");
    const double catPage = secondsOfCommand("cat < '" + dir + "/page.html' > '" + dir + "/out'");
    const double filterPage = secondsOfCommand("'" + encoder + "' --html < '" + dir +
                                               "/page.html' > '" + dir + "/out' 2>/dev/null");
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%-34s %8.3f s %9.1f MB/s   cat %8.3f s   ratio %.2f (aim: at most %.1f)\n",
                "--in-place on the site", filterSite, megabytes / filterSite, catSite,
                filterSite / catSite, CatRatioAim);
    std::printf("%-34s %8.3f s %9.1f MB/s   cat %8.3f s   ratio %.2f (aim: at most %.1f)\n",
                "one 100 MB page on standard input", filterPage, megabytes / filterPage, catPage,
                filterPage / catPage, CatRatioAim);
    std::filesystem::remove_all(folder);
}

struct Shape {
    const char *name;
    const char *open;  // repeated n times
    const char *close; // then repeated n times
};

// Deep pages: each walk of the stack that is not kept as it changes shows here as a cost per
// byte that grows with n.
const Shape Shapes[] = {
    {"<div>^n", "<div>", ""},
    {"<span>^n </x>^n", "<span>", "</x>"},
    {"<span>^n <dd>^n", "<span>", "<dd>"},
    {"(<b><div>)^n </b>", "<b><div>", ""},
    {"<b>^n <div>^n", "<b>", "<div>"},
    {"<table><tr><td>^n", "<table><tr><td>", ""},
    {"<svg><g>^n </y>^n", "<svg><g>", "</y>"},
    {"<!--c-->^n", "<!--c-->", ""},
    {"<p><li>^n", "<p><li>", ""},
};

// Each shape's cost per byte beside its own row at n = 1000, where the stack is shallow, and
// beside the dense page's.
void depthRows(double densePerByte)
{
    std::printf("\n%-22s %9s %12s %10s %9s %9s\n", "deep page", "n", "bytes", "ns/byte", "/ n=1000",
                "/ dense");
    for (const Shape &shape : Shapes) {
        double shallowPerByte = 0;
        for (std::size_t n = 1000; n <= 1000000; n *= 10) {
            std::string html = "<!DOCTYPE html><body>";
            for (std::size_t i = 0; i < n; ++i)
                html += shape.open;
            for (std::size_t i = 0; i < n && *shape.close; ++i)
                html += shape.close;
            html += "</b><a href=\"mailto:x@y.de\">x@y.de</a>";
            const double seconds = secondsFor([&] { (void)quendrel::ProtectMailtoLinks(html); }, 1);
            const double perByte = seconds * 1e9 / static_cast<double>(html.size());
            if (n == 1000)
                shallowPerByte = perByte;
            std::printf("%-22s %9zu %12zu %10.2f %9.2f %9.2f%s\n", shape.name, n, html.size(),
                        perByte, perByte / shallowPerByte, perByte / densePerByte,
                        n == 1000000 && perByte > DepthRatioAim * shallowPerByte
                            ? "  (aim: at most 2 times n=1000)"
                            : "");
        }
    }
}

} // namespace

int main(int argc, char **argv)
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
        tags = std::accumulate(
            site.begin(), site.end(), std::size_t{0},
            [](std::size_t sum, const std::string &html) { return sum + startTags(html); });
    });
    const double gumbo = secondsFor([&] {
        for (const std::string &html : site)
            gumbo_destroy_output(
                &kGumboDefaultOptions,
                gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
    });

    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("site: %zu pages, %.1f MB, %zu mailto links, %zu start tags, %.1f per KB\n",
                site.size(), megabytes, links, tags,
                static_cast<double>(tags) / (static_cast<double>(bytes) / 1000));
    std::printf("%-34s %8.3f s %9.1f MB/s\n", "filter in memory (ProtectMailtoLinks)", filter,
                megabytes / filter);
    std::printf("%-34s %8.3f s %9.1f MB/s\n", "its tokenizer alone", tokenizer,
                megabytes / tokenizer);
    std::printf("%-34s %8.3f s %9.1f MB/s\n", "gumbo parse", gumbo, megabytes / gumbo);
    programRows(argc > 1 ? argv[1] : QUENDREL_ENCODE, site);
    depthRows(filter * 1e9 / static_cast<double>(bytes));
    return 0;
}
