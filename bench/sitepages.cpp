/*
 * Generates German HTML pages whose content depends on nothing but the page number, so that
 * benchmark runs work on identical input. SitePage writes a head and a navigation, then adds
 * paragraphs until the size is reached, and closes with a footer. GenerateSite numbers its pages
 * from 0 and stops once their sizes add up to the requested bytes.
 */
#include "sitepages.h"

#include <iterator>
#include <string_view>

namespace {

constexpr std::size_t PageBytes =
    std::size_t{30} * 1000; // a generated page with its navigation and styles
constexpr std::size_t LinksPerPage = 3;

const char *const Words[] = {"Kontakt",  "Impressum", "Leistungen", "Anfahrt", "Öffnungszeiten",
                             "Beratung", "Termin",    "Angebot",    "Preise",  "Team"};

} // namespace

std::string SitePage(std::size_t number)
{
    // The style holds the text of a mailto scheme and the script an opening anchor tag. Neither is
    // a link in HTML, so a filter must tell them from the real ones below.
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
    // The size is tested before each paragraph, so a page passes PageBytes by up to one paragraph
    // and then the footer.
    for (std::size_t paragraph = 0; html.size() < PageBytes; ++paragraph) {
        html += "<p class=\"text\">";
        for (std::size_t word = 0; word < 60; ++word) {
            // The starting word shifts with page and paragraph: page 2, paragraph 3 starts at
            // index 5, "Beratung". The modulo keeps the index inside Words.
            html += Words[(number + paragraph + word) % std::size(Words)];
            // Every twelfth word closes a sentence, which makes five sentences of the 60 words.
            html += word % 12 == 11 ? ". " : " ";
        }
        // Paragraphs 3, 11 and 19 carry a link each; after that the cap holds, however many
        // paragraphs follow.
        if (paragraph % 8 == 3 && links < LinksPerPage) {
            // Page and link number together make each address unique within a site: page 7 gets
            // 7-0, 7-1 and 7-2.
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

std::vector<std::string> GenerateSite(std::size_t bytes)
{
    std::vector<std::string> site;
    std::size_t total = 0;
    while (total < bytes) {
        // The size before the push is the new page's index, so site[n] is page n. With zero bytes
        // requested the loop does not run and the site is empty.
        site.push_back(SitePage(site.size()));
        total += site.back().size();
    }
    return site;
}
