// The skin search and the store scan against the least the same work can
// cost: opening and reading the same descriptors with bare system calls, and
// listing the same folder with readdir.
#include "BenchStore.h"
#include "RatioReporter.h"

#include "edition/EditionProfile.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"
#include "state/Module1.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

ptl::demo::BenchStore store;

// skinDir as the program builds it: short name and backslashes included.
std::string programSkinDir()
{
    return store.gameDir.string() + "\\Addons\\Flugze~1\\";
}

bool endsWithDat(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'a' &&
           (ext[3] | 0x20) == 't';
}

void SkinSearch(benchmark::State& state)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir();
    module.lastSkinNumber = ptl::demo::benchLastSkinNumber;
    for (auto _ : state) {
        auto stop = ptl::searchSkins(module, ptl::currentEdition, ptl::demo::benchPlaneCode);
        if (stop) {
            state.SkipWithError(stop->sentence().c_str());
            break;
        }
        benchmark::DoNotOptimize(module.skinCount);
    }
}

// Every number probed as the search does; descriptors opened by their real
// names (123.DAT included), missing numbers by the name the search asks for.
void BareOpenReadLoop(benchmark::State& state)
{
    const std::string folder = store.storeDir.string() + "/";
    char buffer[512];
    for (auto _ : state) {
        long bytes = 0;
        for (int n = 1; n <= ptl::demo::benchLastSkinNumber; ++n) {
            const std::string& onDisk = store.descriptorNames[static_cast<std::size_t>(n)];
            const std::string path = folder + (onDisk.empty() ? std::to_string(n) + ".dat" : onDisk);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            bytes += ::read(fd, buffer, sizeof buffer);
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void SkinScan(benchmark::State& state)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir();
    for (auto _ : state) {
        if (auto failure = ptl::contaSkins(module, ptl::currentEdition)) {
            state.SkipWithError(failure->description.c_str());
            break;
        }
        benchmark::DoNotOptimize(module.lastSkinNumber);
    }
}

// The plain files of the folder whose names end in .dat, letter case ignored.
void BareListing(benchmark::State& state)
{
    const std::string folder = store.storeDir.string();
    for (auto _ : state) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            state.SkipWithError("cannot list the store");
            break;
        }
        long count = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.' || entry->d_type != DT_REG)
                continue;
            count += endsWithDat(entry->d_name) ? 1 : 0;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}

constexpr int repetitions = 5;
BENCHMARK(SkinSearch)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BareOpenReadLoop)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(SkinScan)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BareListing)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true)->UseRealTime();

// Both sides of each comparison must do the work they claim before their
// times mean anything.
bool storeAnswersAsBuilt()
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir();
    if (auto failure = ptl::contaSkins(module, ptl::currentEdition)) {
        std::fprintf(stderr, "the scan failed: %s\n", failure->description.c_str());
        return false;
    }
    if (module.lastSkinNumber != ptl::demo::benchLastSkinNumber) {
        std::fprintf(stderr, "the scan found %d, not %d\n", module.lastSkinNumber,
                     ptl::demo::benchLastSkinNumber);
        return false;
    }
    if (auto stop = ptl::searchSkins(module, ptl::currentEdition, ptl::demo::benchPlaneCode)) {
        std::fprintf(stderr, "the search stopped: %s\n", stop->sentence().c_str());
        return false;
    }
    if (module.skinCount != store.matchingSkins) {
        std::fprintf(stderr, "the search found %d skins, not %d\n", module.skinCount,
                     store.matchingSkins);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string folder = "paintloupe-bench-store";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--store="))
            folder = std::string(arg.substr(8));
        else
            return std::fprintf(stderr, "usage: paintloupe_bench [benchmark options] "
                                        "[--store=<folder to (re)create>]\n"),
                   2;
    }
    try {
        store = ptl::demo::makeBenchStore(std::filesystem::absolute(folder));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paintloupe_bench: %s\n", e.what());
        return 1;
    }
    std::printf("store: %s, %d descriptors up to %d, %d of plane %s\n",
                store.storeDir.c_str(), ptl::demo::benchDescriptorCount,
                ptl::demo::benchLastSkinNumber, store.matchingSkins, ptl::demo::benchPlaneCode);
    if (!storeAnswersAsBuilt())
        return 1;

    ptl::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool complete = reporter.printComparisons({
        {"search-vs-bare-loop", "SkinSearch", "BareOpenReadLoop"},
        {"scan-vs-bare-listing", "SkinScan", "BareListing"},
    });
    benchmark::Shutdown();
    return complete ? 0 : 1;
}
