// Timings of the address check and the anchor builder at the sizes the address field sees,
// beside a plain copy of a string as long as the finished anchor. After the table the binary
// prints how many times slower than that copy BuildAnchor is for the longest address.

#include "addresscheck.h"
#include "allocation_counter.h"
#include "anchorbuilder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iomanip>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int LongestAddress = 32767;
const std::string BuildAnchorName = "BM_BuildAnchor/" + std::to_string(LongestAddress);
const std::string BaselineName = "BM_CopyAnchorSizedString/" + std::to_string(LongestAddress);

// A valid address of exactly \a length characters (at least 14), mixing two- and
// three-digit character codes as real addresses do.
std::string makeAddress(std::size_t length)
{
    constexpr std::string_view Domain = "@example.org";
    constexpr std::string_view LocalChars = "Jane.Doe_1970-";
    std::string address;
    address.reserve(length);
    for (std::size_t i = 0; i + Domain.size() < length; ++i)
        address += LocalChars[i % LocalChars.size()];
    address += Domain;
    return address;
}

template <typename Call> void countAllocations(benchmark::State &state, Call call)
{
    const quendrel::bench::AllocationTally before = quendrel::bench::allocationsSoFar();
    call();
    const quendrel::bench::AllocationTally after = quendrel::bench::allocationsSoFar();
    state.counters["allocs"] = static_cast<double>(after.count - before.count);
    state.counters["alloc_bytes"] = static_cast<double>(after.bytes - before.bytes);
}

void BM_CheckAddress(benchmark::State &state)
{
    const std::string address = makeAddress(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quendrel::CheckAddress(address, true));
    countAllocations(state,
                     [&] { benchmark::DoNotOptimize(quendrel::CheckAddress(address, true)); });
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(address.size()));
}

void BM_BuildAnchor(benchmark::State &state)
{
    const std::string address = makeAddress(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quendrel::BuildAnchor(address, true));
    countAllocations(state,
                     [&] { benchmark::DoNotOptimize(quendrel::BuildAnchor(address, true)); });
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(address.size()));
}

// What any function returning the finished anchor must at least pay: one allocation and one copy.
void BM_CopyAnchorSizedString(benchmark::State &state)
{
    const std::string address = makeAddress(static_cast<std::size_t>(state.range(0)));
    const std::string anchorSized(quendrel::BuildAnchor(address, true).size(), 'x');
    for (auto _ : state) {
        std::string copy(anchorSized);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    countAllocations(state, [&] { benchmark::DoNotOptimize(std::string(anchorSized)); });
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(address.size()));
}

BENCHMARK(BM_CheckAddress)->Arg(20)->Arg(254)->Arg(LongestAddress);
BENCHMARK(BM_BuildAnchor)->Arg(20)->Arg(254)->Arg(LongestAddress);
BENCHMARK(BM_CopyAnchorSizedString)->Arg(20)->Arg(254)->Arg(LongestAddress);

// The console table, followed by BuildAnchor's time over the baseline's for the longest address.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto [fastest, inserted] =
                fastestTime_.try_emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            if (!inserted && run.GetAdjustedRealTime() < fastest->second)
                fastest->second = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto anchor = fastestTime_.find(BuildAnchorName);
        const auto baseline = fastestTime_.find(BaselineName);
        if (anchor == fastestTime_.end() || baseline == fastestTime_.end())
            return;
        GetOutputStream() << std::fixed << std::setprecision(2) << "\nBuildAnchor at "
                          << LongestAddress << " characters takes "
                          << anchor->second / baseline->second
                          << " times the baseline copy (target: at most 6).\n";
    }

private:
    std::map<std::string, double> fastestTime_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
