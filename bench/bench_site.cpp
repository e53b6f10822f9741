// quendrel-encode --site over generated sites of 2,500, 5,000 and 10,000 pages, each with a
// feed and a JSON search index that hold every page's summary, beside cat of all the same
// files into /dev/null in the same run: what reading the site costs alone. The first run
// protects and replaces every file; the second finds nothing to write. Time per megabyte
// shows whether the cost grows linearly with the site.
#include "median.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int Rounds = 3;
constexpr double RatioAim = 3.0;
// Each size doubles the one before, so cost that grows faster than the site shows as rising
// seconds per MB.
constexpr std::size_t Sizes[] = {2500, 5000, 10000};
constexpr std::size_t ParagraphsPerPage = 12;

// Every page has its own local part, spread over seven domains: page 9 gives
// team9@mail-2.example.org.
std::string address(std::size_t page)
{
    return "team" + std::to_string(page) + "@mail-" + std::to_string(page % 7) + ".example.org";
}

// The page, the feed and the search index all carry this same text, so each page's address turns
// up in three files. It holds no quotes, backslashes, angle brackets or ampersands and can
// therefore go into HTML, XML and JSON without escaping.
std::string summary(std::size_t page)
{
    return "Beratung und Termine für Seite " + std::to_string(page) + ", Fragen an " +
           address(page) + " oder an info@example.org.";
}

// A page as a generator writes it: head with meta and JSON-LD, navigation, text, footer.
std::string page(std::size_t number)
{
    // Addresses stand here in different surroundings: an attribute with escaped angle brackets and
    // a string inside JSON-LD. The ones further down are in running text, link targets, link texts
    // and a title attribute.
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n"
                       "<title>Seite " +
                       std::to_string(number) +
                       "</title>\n"
                       "<meta name=\"author\" content=\"Kim &lt;kim@example.org&gt;\">\n"
                       "<script type=\"application/ld+json\">{\"@type\": \"Organization\", "
                       "\"email\": \"info@example.org\"}</script>\n"
                       "<link rel=\"stylesheet\" href=\"/site.css\"></head><body>\n<nav>";
    for (int link = 0; link < 10; ++link)
        html += "<a href=\"/seite/" + std::to_string(link) + "/\">Bereich " + std::to_string(link) +
                "</a> ";
    html += "</nav>\n<main>\n";
    for (std::size_t paragraph = 0; paragraph < ParagraphsPerPage; ++paragraph) {
        html += "<p>Öffnungszeiten, Leistungen und Preise im Überblick; wir beraten Sie gern "
                "und nehmen uns Zeit für Ihre Fragen zu Terminen und Angeboten.";
        // Counting from 0, the fourth of the twelve paragraphs carries the summary, so its
        // addresses sit as plain text in the middle of the prose.
        if (paragraph == 3)
            html += " " + summary(number);
        html += "</p>\n";
    }
    html += "<p><a href=\"mailto:" + address(number) + "?subject=Anfrage\">" + address(number) +
            "</a></p>\n</main>\n<footer>Kontakt: <a href=\"mailto:info@example.org\" "
            "title=\"info@example.org\">"
            "info@example.org</a></footer>\n</body></html>\n";
    return html;
}

// Creates the missing parent folders first, since an ofstream does not; folders that exist already
// are left alone.
void write(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The site in \a root; returns its files.
std::vector<std::string> generate(const fs::path &root, std::size_t pages)
{
    // Collects the path of every file written, pages first and then the two shared files, for cat
    // and for the size of the site.
    std::vector<std::string> files;
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel>"
        "<title>Seiten</title><managingEditor>kim@example.org (Kim)</managingEditor>\n";
    std::string index = "[";
    for (std::size_t number = 0; number < pages; ++number) {
        // Each page is an index.html in a folder of its own, so the site also has as many folders
        // to walk as it has pages.
        const fs::path file = root / "seite" / std::to_string(number) / "index.html";
        write(file, page(number));
        files.push_back(file.string());
        // The paragraph tags are escaped, so the description carries HTML as text within the XML.
        feed += "<item><title>Seite " + std::to_string(number) + "</title><description>&lt;p&gt;" +
                summary(number) + "&lt;/p&gt;</description></item>\n";
        // The comma goes before every entry but the first, which keeps the array valid without a
        // trailing one: the second entry starts with ,{"title": "Seite 1".
        index += std::string(number ? "," : "") + R"({"title": "Seite )" + std::to_string(number) +
                 R"(", "text": ")" + summary(number) + "\"}\n";
    }
    write(root / "index.xml", feed + "</channel></rss>\n");
    write(root / "index.json", index + "]\n");
    // The feed and the index grow with the number of pages. Listing them makes cat read the same
    // bytes as --site.
    files.push_back((root / "index.xml").string());
    files.push_back((root / "index.json").string());
    return files;
}

// Runs \a command with standard output and error on /dev/null; its wall time in seconds.
double timed(const std::vector<std::string> &command)
{
    // One element more than the command has words, all null at first: the transform fills the
    // words and the last element stays as the terminator.
    std::vector<char *> argv(command.size() + 1, nullptr);
    std::transform(command.begin(), command.end(), argv.begin(),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirections take effect in the child only, so this program's own table still reaches
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    // The call returns an error number if the program cannot be started. A benchmark without one
    // of its commands has nothing to compare, so the whole program ends with code 2.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The clock stops right after the wait, so the time covers starting the process, its work and
    // its exit, but not the checks that follow.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    // --site says 1 while something stays legible; the generated sites leave nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
        std::exit(2);
    }
    return seconds;
}

// Decimal megabytes, so 2,500,000 bytes count as 2.5. It is called before --site runs, so the size
// is that of the site as generated.
double megabytes(const std::vector<std::string> &files)
{
    std::uintmax_t bytes = 0;
    for (const std::string &file : files)
        bytes += fs::file_size(file);
    return static_cast<double>(bytes) / 1e6;
}

} // namespace

int main()
{
    // The process id in the name keeps two benchmarks running at the same time out of each other's
    // files.
    const fs::path scratch = fs::temp_directory_path() / ("bench_site." + std::to_string(getpid()));
    std::printf("%7s %8s %9s %9s %9s %7s %7s %9s\n", "pages", "MB", "cat s", "--site s", "again s",
                "ratio", "again", "site s/MB");
    bool within = true;
    for (const std::size_t pages : Sizes) {
        std::vector<double> cat, site, again;
        double size = 0;
        for (int round = 0; round < Rounds; ++round) {
            // Every round starts from a newly generated site, because --site has rewritten the
            // previous one and a second pass over it would measure the case with nothing to write.
            fs::remove_all(scratch);
            const std::vector<std::string> files = generate(scratch, pages);
            size = megabytes(files);
            std::vector<std::string> catCommand{"cat"};
            catCommand.insert(catCommand.end(), files.begin(), files.end());
            // cat has to come first, while the files are still as generated; after --site it would
            // read the protected and differently sized ones.
            cat.push_back(timed(catCommand));
            site.push_back(timed({QUENDREL_ENCODE_PROGRAM, "--site", scratch.string()}));
            // The same command on the same folder, now already protected, so this is the cost of
            // reading and checking alone. It must follow the run above directly, with no new site
            // in between.
            again.push_back(timed({QUENDREL_ENCODE_PROGRAM, "--site", scratch.string()}));
        }
        const double ratio = median(site) / median(cat);
        // One size above the aim is enough: within stays false once it has turned so, whatever the
        // later sizes give.
        within = within && ratio <= RatioAim;
        // The seconds per MB divide the first --site run's median by the size: 1.2 s for 20 MB
        // gives 0.0600.
        std::printf("%7zu %8.1f %9.3f %9.3f %9.3f %7.2f %7.2f %9.4f\n", pages, size, median(cat),
                    median(site), median(again), ratio, median(again) / median(cat),
                    median(site) / size);
    }
    fs::remove_all(scratch);
    std::printf(
        "aim: --site at most %.0f times cat, and the same seconds per MB at every size: %s\n",
        RatioAim, within ? "met" : "missed");
    return 0;
}
