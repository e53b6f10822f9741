// quendrel-encode --html --in-place on one generated page of 64 MB (bench_inplace N for N MB)
// with three links in every 30 kB,
// three times: the median time beside sed -i's on the same page, which writes its copy line by
// line, and the encoder's peak resident memory against the page and its protected form, which
// is all it is to hold at once.
#include "median.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int Rounds = 3;
// The program itself and the allocator's rounding, beside the two pages.
constexpr double MemoryRatioAim = 1.1;

// One finished process: wall time from spawn to exit, and the largest resident memory it reached.
struct Sample {
    double seconds = 0;
    double peakMiB = 0;
};

// Blocks of 30 kB as a site's pages have them: prose, and three links at the end.
void writePage(const fs::path &path, std::size_t bytes)
{
    const std::string prose = "<p>Die Geschäftsstelle ist montags bis freitags von 9 bis 17 Uhr "
                              "erreichbar; Anfragen zu Terminen beantworten wir gern.</p>\n";
    const std::string links =
        "<p>Schreiben Sie an <a href=\"mailto:kim@mail-1.de?subject=Anfrage\">kim@mail-1.de</a>, "
        "<a href=\"mailto:info@firma-beispiel.com\">das Team</a> oder "
        "<a href=\"mailto:presse@firma-beispiel.com\">presse@firma-beispiel.com</a>.</p>\n";
    constexpr std::size_t BlockSize = std::size_t{30} * 1024;
    std::string block;
    // Prose is added until the links fill the rest, so a block is at least 30,720 bytes and
    // exceeds that by less than one prose line.
    while (block.size() + links.size() < BlockSize)
        block += prose;
    block += links;
    std::ofstream page(path, std::ios::binary);
    page << "<!DOCTYPE html>\n<html lang=\"de\"><meta charset=\"utf-8\"><title>Kontakt</title>\n";
    // Whole blocks only: the page reaches at least the size asked for and passes it by less than
    // one block, not counting the head. With 0 bytes just the head is written.
    for (std::size_t written = 0; written < bytes; written += block.size())
        page << block;
}

// Runs one command to its end with the standard streams of this process. Yields nothing if it
// could not be started, was killed by a signal or exited with a code other than 0.
std::optional<Sample> run(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    // The array borrows the strings of command and ends with a null pointer, as the spawn call
    // requires.
    std::transform(command.begin(), command.end(), std::back_inserter(argv),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = -1;
    rusage usage{};
    // wait4 fills in the usage of exactly this child, so the peak of an earlier run cannot leak
    // into this one.
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    // WEXITSTATUS has a meaning only after WIFEXITED, hence the order of the two tests.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return Sample{elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The pointer to member selects seconds or peakMiB, so one function serves both columns.
double medianOf(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> values;
    std::transform(samples.begin(), samples.end(), std::back_inserter(values),
                   [field](const Sample &sample) { return sample.*field; });
    return median(values);
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_inplace: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64;
    std::string folderName = fs::temp_directory_path() / "bench_inplace.XXXXXX";
    if (!mkdtemp(folderName.data()))
        return fail("cannot make a scratch folder");
    const fs::path folder = folderName;
    const fs::path original = folder / "original.html";
    const fs::path page = folder / "page.html";
    // The shift turns MiB into bytes: 64 becomes 67,108,864.
    writePage(original, megabytes << 20);

    std::vector<Sample> encoding;
    std::vector<Sample> sed;
    std::uintmax_t protectedSize = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Each run gets a fresh copy, because the encoder replaces the page it is given. Without
        // this, later rounds would time a page whose links are already protected. Copying stays
        // outside the measured time.
        fs::copy_file(original, page, fs::copy_options::overwrite_existing);
        const auto encoded =
            run({QUENDREL_ENCODE_PROGRAM, "--html", "--in-place", "--", page.string()});
        // The size has to be read here, before the next copy overwrites the protected page.
        protectedSize = fs::file_size(page);
        fs::copy_file(original, page, fs::copy_options::overwrite_existing);
        // Replacing a word with itself leaves the text as it was, yet makes sed read every line
        // and write the whole file anew, which is the work to compare with.
        const auto edited = run({"sed", "-i", "s/mailto/mailto/", page.string()});
        if (!encoded || !edited)
            return fail("a run failed");
        encoding.push_back(*encoded);
        sed.push_back(*edited);
    }
    // Both sizes are in MiB like the peak, and the original must be measured before the folder is
    // removed.
    const double pageMiB = static_cast<double>(fs::file_size(original)) / (1 << 20);
    const double newPageMiB = static_cast<double>(protectedSize) / (1 << 20);
    fs::remove_all(folder);

    const double peak = medianOf(encoding, &Sample::peakMiB);
    std::printf("a page of %.1f MiB, protected %.1f MiB; medians of %d runs\n", pageMiB, newPageMiB,
                Rounds);
    std::printf("%-40s %8.3f s\n", "quendrel-encode --html --in-place",
                medianOf(encoding, &Sample::seconds));
    std::printf("%-40s %8.3f s\n", "sed -i", medianOf(sed, &Sample::seconds));
    std::printf("%-40s %8.1f MiB (%.2f times the page)\n", "peak resident memory", peak,
                peak / pageMiB);
    // The peak is set against the sum of both forms: with a page of 64 MiB, a protected form of 66
    // MiB and a peak of 143 MiB the ratio is 143 / 130 = 1.10. The row above divides by the page
    // alone and is therefore larger.
    const double ratio = peak / (pageMiB + newPageMiB);
    std::printf("%-40s %8.2f  (aim <= %.1f: %s)\n", "to the page and its protected form", ratio,
                MemoryRatioAim, ratio <= MemoryRatioAim ? "met" : "NOT met");
    return 0;
}
