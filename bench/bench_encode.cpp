// quendrel-encode in a pipeline: 1,000,000 generated addresses piped through it into wc -c,
// beside cat of the same output into wc -c, which is what moving those bytes through a pipe
// costs alone. Also the encoder's peak memory for a tenth of the addresses and for all of them,
// which stays the same while it streams its input.
#include "median.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// An odd count, so that the median is one of the measured runs and not the mean of two.
constexpr int Rounds = 5;
constexpr double RatioAim = 2.0;
// Peak memory may move by the odd page between runs, not with the input.
constexpr double MemoryRatioAim = 1.1;

// One run of a pipeline. Both numbers are plain doubles so that medianOf can pick either through a
// pointer to member. The memory is the producer's alone; wc is reaped without keeping its usage.
struct Sample {
    double seconds = 0;
    double peakRssMiB = 0;
    std::string counted; ///< What wc -c printed.
};

// Addresses of the usual shapes and lengths, the same on every run.
void writeAddresses(const std::filesystem::path &path, std::size_t count)
{
    // Names and domains cycle with periods of 8 and 6, so a pairing comes back after 24 addresses,
    // while the running number keeps every address distinct: i = 9 gives
    // alexandra.9@uni-musterstadt.de.
    constexpr std::array<std::string_view, 8> first = {"kim", "alexandra",   "jo",  "friedrich",
                                                       "li",  "marie-luise", "tom", "sanne"};
    constexpr std::array<std::string_view, 6> domain = {
        "example.org",        "mail-1.de", "firma-beispiel.com",
        "uni-musterstadt.de", "b.io",      "verein.example.co.uk"};
    std::FILE *file = std::fopen(path.c_str(), "w");
    // Passing data() to %s works because each view covers a whole string literal, which ends in a
    // null character. A view of part of a string would print past its end.
    for (std::size_t i = 0; i < count; ++i)
        std::fprintf(file, "%s.%zu@%s\n", first[i % first.size()].data(), i,
                     domain[i % domain.size()].data());
    std::fclose(file);
}

// Every descriptor is opened close-on-exec, so a child keeps only its standard input and output.
pid_t spawn(const std::vector<std::string> &command, int in, int out)
{
    // The copies that dup2 makes do not inherit close-on-exec, so descriptors 0 and 1 survive in
    // the child while the originals close there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char *> argv;
    argv.reserve(command.size() + 1);
    // The pointers lead into the strings of command, which has to stay unchanged until the spawn
    // returns. posix_spawnp takes non-const pointers but does not write through them, hence the
    // cast.
    std::transform(
        command.begin(), command.end(), std::back_inserter(argv),
        [](const std::string &argument) { return const_cast<char *>(argument.c_str()); });
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Names without a slash, such as wc and cat, are looked up in PATH. The result is an error
    // number, and pid may hold anything after a failure, so it is set back to -1 for the callers
    // to test.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// wait4 reports the usage of this one child, where getrusage would mix in the other children
// already reaped. If the wait fails, status keeps what the caller put there, which is why callers
// start it at -1, a value that cannot pass for success.
rusage reap(pid_t pid, int &status)
{
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return usage;
}

// Runs "producer < input | wc -c", from the first spawn until both have ended.
std::optional<Sample> pipeIntoWc(const std::vector<std::string> &producer,
                                 const std::filesystem::path &input)
{
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    // The first pipe carries the producer's output to wc, the second carries the number wc prints
    // back to this process. In both, index 0 is the end to read and index 1 the end to write.
    std::array<int, 2> bytes{};
    std::array<int, 2> count{};
    if (in < 0 || pipe2(bytes.data(), O_CLOEXEC) != 0 || pipe2(count.data(), O_CLOEXEC) != 0)
        return std::nullopt;

    const auto start = Clock::now();
    const pid_t producing = spawn(producer, in, bytes[1]);
    const pid_t counting = spawn({"wc", "-c"}, bytes[0], count[1]);
    // The parent must drop its copies before it reads. While it held bytes[1], wc would never see
    // the end of its input, and while it held count[1], the loop below would never see the end of
    // wc's output; both would wait forever.
    close(in);
    close(bytes[0]);
    close(bytes[1]);
    close(count[1]);
    std::string counted;
    std::array<char, 64> buffer{};
    // read returns 0 once wc has exited and the last write end is gone, so this loop also waits
    // for the pipeline to drain.
    for (ssize_t got = 0; (got = read(count[0], buffer.data(), buffer.size())) > 0;)
        counted.append(buffer.data(), static_cast<std::size_t>(got));
    close(count[0]);
    int producerStatus = -1;
    int counterStatus = -1;
    // Only a pid that was really started may be reaped: wait4 with -1 would wait for any child and
    // could take the other process's status.
    const rusage usage = producing > 0 ? reap(producing, producerStatus) : rusage{};
    if (counting > 0)
        reap(counting, counterStatus);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    // The raw wait status is 0 only for a normal exit with code 0, so an exit with an error and a
    // death by signal are both turned away here.
    if (producing <= 0 || counting <= 0 || producerStatus != 0 || counterStatus != 0)
        return std::nullopt;
    // Linux gives ru_maxrss in KiB, so 2048 becomes 2.0 MiB. The count is cut at the first blank
    // or newline, which turns "4096\n" into "4096".
    return Sample{elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024.0,
                  counted.substr(0, counted.find_first_of(" \n"))};
}

// Writes the encoder's output to a file, without timing it, so that cat has the finished bytes to
// move. True only if the process started and ended with code 0.
bool encodeToFile(const std::string &encoder, const std::filesystem::path &input,
                  const std::filesystem::path &output)
{
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Without both files nothing is spawned, and the pid of -1 then skips the wait and makes the
    // result false.
    const pid_t pid = in >= 0 && out >= 0 ? spawn({encoder}, in, out) : -1;
    int status = -1;
    if (pid > 0)
        reap(pid, status);
    close(in);
    close(out);
    return pid > 0 && status == 0;
}

// Compares the counts as the text wc printed, which is enough to tell whether both pipelines
// carried the same number of bytes.
bool movedAsMany(const Sample &one, const Sample &other)
{
    return one.counted == other.counted;
}

// Takes the median of one member over all runs. Each member gets its own median, so the time and
// the memory reported need not come from the same run.
template <typename Field> double medianOf(const std::vector<Sample> &samples, Field field)
{
    std::vector<double> values;
    values.reserve(samples.size());
    std::transform(samples.begin(), samples.end(), std::back_inserter(values),
                   [field](const Sample &sample) { return sample.*field; });
    return median(values);
}

// The aim is an upper limit that still counts as met. The comparison uses the unrounded ratio, so
// 2.004 against 2.0 prints as 2.00 and is not met.
void printVerdict(const char *what, double ratio, double aim)
{
    std::printf("%-36s %6.2f  (aim <= %.1f: %s)\n", what, ratio, aim,
                ratio <= aim ? "met" : "NOT met");
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_encode: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::size_t addresses = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const std::size_t tenth = addresses / 10;
    // mkdtemp replaces the six X characters in place, so it needs a writable string; the path is
    // made from it only afterwards.
    std::string folderName = (std::filesystem::temp_directory_path() / "bench_encode.XXXXXX");
    if (!mkdtemp(folderName.data()))
        return fail("cannot make a scratch folder");
    const std::filesystem::path folder = folderName;
    const auto all = folder / "addresses";
    const auto some = folder / "tenth";
    const auto encoded = folder / "encoded";
    writeAddresses(all, addresses);
    writeAddresses(some, tenth);

    // The output that cat moves, written once; it also brings both inputs into the page cache.
    const std::string encoder = QUENDREL_ENCODE_PROGRAM;
    if (!encodeToFile(encoder, all, encoded))
        return fail("quendrel-encode failed on the generated addresses");

    std::vector<Sample> encoding;
    std::vector<Sample> catting;
    std::vector<Sample> encodingTenth;
    // The three pipelines take turns within each round, so that a change in the machine's load
    // falls on all of them and not on one row.
    for (int round = 0; round < Rounds; ++round) {
        const auto encoderRun = pipeIntoWc({encoder}, all);
        const auto catRun = pipeIntoWc({"cat"}, encoded);
        const auto tenthRun = pipeIntoWc({encoder}, some);
        if (!encoderRun || !catRun || !tenthRun)
            return fail("a pipeline failed");
        if (!movedAsMany(*encoderRun, *catRun))
            return fail("quendrel-encode and cat moved different numbers of bytes");
        encoding.push_back(*encoderRun);
        catting.push_back(*catRun);
        encodingTenth.push_back(*tenthRun);
    }
    std::filesystem::remove_all(folder);

    std::printf("%zu addresses, %s bytes of anchors into wc -c; medians of %d runs\n", addresses,
                encoding.front().counted.c_str(), Rounds);
    std::printf("%-36s %8.3f s\n", "quendrel-encode < addresses | wc -c",
                medianOf(encoding, &Sample::seconds));
    std::printf("%-36s %8.3f s\n", "cat anchors | wc -c", medianOf(catting, &Sample::seconds));
    // This divides one median by the other: 0.30 s against 0.20 s gives 1.50, within the aim.
    printVerdict("time ratio to cat",
                 medianOf(encoding, &Sample::seconds) / medianOf(catting, &Sample::seconds),
                 RatioAim);
    std::printf("%-36s %8.1f MiB\n", ("peak RSS, " + std::to_string(tenth) + " addresses").c_str(),
                medianOf(encodingTenth, &Sample::peakRssMiB));
    std::printf("%-36s %8.1f MiB\n",
                ("peak RSS, " + std::to_string(addresses) + " addresses").c_str(),
                medianOf(encoding, &Sample::peakRssMiB));
    // Ten times the input with the same peak gives 1.0. An encoder that held its whole input would
    // move well above that.
    printVerdict("memory ratio, all to a tenth",
                 medianOf(encoding, &Sample::peakRssMiB) /
                     medianOf(encodingTenth, &Sample::peakRssMiB),
                 MemoryRatioAim);
    // A missed aim shows only in the printed verdict; the exit status tells whether the
    // measurement itself worked.
    return 0;
}
