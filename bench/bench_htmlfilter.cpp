// The HTML filter over a generated site of 100 MB: pages of a typical size with a few mailto
// links each, filtered in memory. Beside it the same bytes parsed by gumbo, the floor of a
// filter built on a full parser, and the filter's own tokenizer alone.
#include "htmltokenizer.h"
#include "mailtoprotector.h"
#include "median.h"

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
constexpr std::size_t PageBytes =
    std::size_t{30} * 1000; // a generated page with its navigation and styles
constexpr std::size_t LinksPerPage = 3;
constexpr int Rounds = 3;
constexpr double RatioAim = 1.5;

const char *const Words[] = {"Kontakt",  "Impressum", "Leistungen", "Anfahrt", "Öffnungszeiten",
                             "Beratung", "Termin",    "Angebot",    "Preise",  "Team"};

// One page as a site generator writes it, the same for the same number.
std::string page(std::size_t number)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Seite " +
        std::to_string(number) +
        "</title>\n"
        "<link rel=\"stylesheet\" href=\"/css/site.css\">\n"
        "<style>body { font: 16px/1.5 sans-serif } a[href^=\"mailto:\"] { color: #036 }</style>\n"
        "<script>window.dataLayer = window.dataLayer || []; // <a href=\"x\"></script>\n"
        "</head>\n<body>\n<!-- generated -->\n<nav><ul>\n";
    for (const char *word : Words) {
        html.append(R"(  <li><a href="/)").append(word).append(R"(/" class="nav-link">)");
        html.append(word).append("</a></li>\n");
    }
    html += "</ul></nav>\n<main>\n";
    std::size_t links = 0;
    for (std::size_t paragraph = 0; html.size() < PageBytes; ++paragraph) {
        html += "<p class=\"text\">";
        for (std::size_t word = 0; word < 60; ++word) {
            html += Words[(number + paragraph + word) % std::size(Words)];
            html += word % 12 == 11 ? ". " : " ";
        }
        if (paragraph % 8 == 3 && links < LinksPerPage) {
            const std::string address =
                "team" + std::to_string(number) + "-" + std::to_string(links++) + "@mail.de";
            html.append(R"(Schreiben Sie an <a href="mailto:)").append(address).append(R"(">)");
            html.append(address).append("</a>. ");
        }
        html.append(R"(<img src="/img/p)").append(std::to_string(paragraph));
        html.append(R"(.jpg" alt="Bild" width="300">)");
        html += "</p>\n";
    }
    html += "</main>\n<footer>&copy; 2026 &middot; <a href=\"/impressum/\">Impressum</a></footer>\n"
            "</body>\n</html>\n";
    return html;
}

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
    std::vector<std::string> site;
    std::size_t bytes = 0;
    while (bytes < SiteBytes) {
        site.push_back(page(site.size()));
        bytes += site.back().size();
    }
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
