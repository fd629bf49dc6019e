// SPDX-License-Identifier: GPL-3.0-or-later
// The skin search and the store scan against the least the same work can
// cost: opening and reading the same descriptors with bare system calls, one
// after another and on as many threads as the search's read-ahead uses, and
// listing the same folder with readdir. Warm: the store's files are in the
// page cache. Cold: they were evicted before every run (the first GO after
// the computer starts).
#include "BenchStore.h"
#include "PageCacheEviction.h"
#include "RatioReporter.h"

#include "edition/Editions.h"
#include "platform/os/Processors.h"
#include "selection/DescriptorReadAhead.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"
#include "state/Module1.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

ptl::demo::BenchStore store;
// Small stores, where the read-ahead's thread start-up would show most:
// 300 descriptors get 2 threads, 1000 get 7.
struct SmallStoreSize {
    int lastNumber;
    int descriptors;
};
constexpr SmallStoreSize smallSizes[] = {{400, 300}, {1400, 1000}};
ptl::demo::BenchStore smallStores[std::size(smallSizes)];

std::unique_ptr<ptl::bench::PageCacheEviction> eviction;
// The search's readers: a few on a warm cache, up to the most on a cold disk.
const int readerThreads = ptl::descriptorReadingOfMachine().shape.quickThreads;
const int coldReaderThreads = ptl::descriptorReadingOfMachine().shape.threads;

// skinDir as the program builds it: short name and backslashes included.
std::string programSkinDir(const ptl::demo::BenchStore& s)
{
    return s.gameDir.string() + "\\Addons\\Flugze~1\\";
}

bool endsWithDat(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'a' &&
           (ext[3] | 0x20) == 't';
}

// ---- the program's side

bool search(ptl::Module1& module, const ptl::DescriptorReading& reading, benchmark::State& state)
{
    auto stop = ptl::searchSkins(module, ptl::currentEdition, ptl::demo::benchPlaneCode, reading);
    if (stop) {
        state.SkipWithError(stop->sentence().c_str());
        return false;
    }
    benchmark::DoNotOptimize(module.skinCount);
    return true;
}

void searchStore(benchmark::State& state, const ptl::demo::BenchStore& s,
                 const ptl::DescriptorReading& reading)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir(s);
    module.lastSkinNumber = static_cast<std::int16_t>(s.lastSkinNumber);
    for (auto _ : state) {
        if (!search(module, reading, state))
            break;
    }
}

void SkinSearch(benchmark::State& state)
{
    searchStore(state, store, ptl::descriptorReadingOfMachine());
}
void SkinSearchInOrder(benchmark::State& state)
{
    searchStore(state, store, ptl::descriptorReadingInOrder());
}
void SmallStoreSearch(benchmark::State& state, std::size_t store)
{
    searchStore(state, smallStores[store], ptl::descriptorReadingOfMachine());
}
void SmallStoreSearchInOrder(benchmark::State& state, std::size_t store)
{
    searchStore(state, smallStores[store], ptl::descriptorReadingInOrder());
}

void SkinScan(benchmark::State& state)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir(store);
    for (auto _ : state) {
        ptl::contaSkins(module, ptl::currentEdition);
        benchmark::DoNotOptimize(module.lastSkinNumber);
    }
}

// What GO costs after a cold start: the selection window's scan, then the search.
void ColdScanAndSearch(benchmark::State& state)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir(store);
    for (auto _ : state) {
        state.PauseTiming();
        eviction->evict(store.gameDir);
        state.ResumeTiming();
        ptl::contaSkins(module, ptl::currentEdition);
        if (!search(module, ptl::descriptorReadingOfMachine(), state))
            break;
    }
}

// ---- the floors

// Every number probed as the search does; descriptors opened by their real
// names (123.DAT included), missing numbers by the name the search asks for.
void BareOpenReadLoop(benchmark::State& state)
{
    const std::string folder = store.storeDir.string() + "/";
    char buffer[512];
    for (auto _ : state) {
        long bytes = 0;
        for (int n = 1; n <= store.lastSkinNumber; ++n) {
            const std::string& onDisk = store.descriptorNames[static_cast<std::size_t>(n)];
            const std::string path =
                folder + (onDisk.empty() ? std::to_string(n) + ".dat" : onDisk);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            bytes += ::read(fd, buffer, sizeof buffer);
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

struct Listed {
    int number;
    std::string name;
};

// One listing: the descriptors N.dat (any letter case) with 1 <= N <= last.
std::vector<Listed> listDescriptors(DIR* dir, int last)
{
    std::vector<Listed> listed;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (entry->d_type != DT_REG || !endsWithDat(name) || name.size() < 5 || name[0] == '0')
            continue;
        const std::string_view digits = name.substr(0, name.size() - 4);
        if (digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int number = std::stoi(std::string(digits));
        if (number <= last)
            listed.push_back({number, std::string(name)});
    }
    return listed;
}

// Opens and reads the listed descriptors relative to the folder, on `threads`
// threads sharing them out one by one, each added thread with a file table of
// its own as the search's readers have. Gives the numbers read.
std::vector<int> readListed(int folderFd, const std::vector<Listed>& listed, int threads)
{
    std::vector<char> read(listed.size(), 0);
    std::atomic<std::size_t> next{0};
    auto reader = [&](bool ownTable) {
        if (ownTable) {
            ptl::platform::useOwnFileTable(); // as the search's readers do
        }
        char buffer[512];
        for (std::size_t i = next++; i < listed.size(); i = next++) {
            const int fd = ::openat(folderFd, listed[i].name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            read[i] = ::read(fd, buffer, sizeof buffer) > 0;
            ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(reader, true);
    reader(false);
    for (std::thread& thread : pool)
        thread.join();
    std::vector<int> numbers;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (read[i])
            numbers.push_back(listed[i].number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<int> listAndRead(const ptl::demo::BenchStore& s, int threads)
{
    DIR* dir = ::opendir(s.storeDir.c_str());
    if (dir == nullptr)
        return {};
    std::vector<int> numbers =
        readListed(::dirfd(dir), listDescriptors(dir, s.lastSkinNumber), threads);
    ::closedir(dir);
    return numbers;
}

void listAndReadEachTime(benchmark::State& state, int threads, bool cold)
{
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            eviction->evict(store.gameDir);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(listAndRead(store, threads).size());
    }
}

void OpenatFloor(benchmark::State& state)
{
    listAndReadEachTime(state, 1, false);
}
void ParallelFloor(benchmark::State& state)
{
    listAndReadEachTime(state, readerThreads, false);
}
void ColdParallelFloor(benchmark::State& state)
{
    listAndReadEachTime(state, coldReaderThreads, true);
}
// Sixteen reads in flight, whatever the processors: about what a disk
// needs to be kept busy.
void ColdSixteenThreadFloor(benchmark::State& state)
{
    listAndReadEachTime(state, 16, true);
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
#define PTL_WARM(name)                                                                             \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(repetitions)                                                                 \
        ->ReportAggregatesOnly(true)                                                               \
        ->UseRealTime()
// One run per repetition: each needs its own eviction first.
#define PTL_COLD(name)                                                                             \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(repetitions)                                                                 \
        ->ReportAggregatesOnly(true)                                                               \
        ->UseRealTime()
// Processor time of all the process's threads, beside wall time; more
// repetitions, since on a shared machine the processor time of one search
// varies by a fifth from one repetition to the next.
constexpr int processorRepetitions = 12;
#define PTL_WARM_PROCESSOR(name)                                                                   \
    PTL_WARM(name)->Repetitions(processorRepetitions)->MeasureProcessCPUTime()
PTL_WARM_PROCESSOR(SkinSearch);
PTL_WARM_PROCESSOR(SkinSearchInOrder);
PTL_WARM(BareOpenReadLoop);
PTL_WARM_PROCESSOR(OpenatFloor);
PTL_WARM_PROCESSOR(ParallelFloor);
#define PTL_SMALL(name, index)                                                                     \
    BENCHMARK_CAPTURE(name, index, index)                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(repetitions)                                                                 \
        ->ReportAggregatesOnly(true)                                                               \
        ->UseRealTime()
PTL_SMALL(SmallStoreSearch, 0);
PTL_SMALL(SmallStoreSearchInOrder, 0);
PTL_SMALL(SmallStoreSearch, 1);
PTL_SMALL(SmallStoreSearchInOrder, 1);
PTL_WARM(SkinScan);
PTL_WARM(BareListing);
PTL_COLD(ColdScanAndSearch);
PTL_COLD(ColdParallelFloor);
PTL_COLD(ColdSixteenThreadFloor);

// Both sides of each comparison must do the work they claim before their
// times mean anything: the scan finds the highest number, the search (in
// order and read ahead) finds exactly the store's skins of the plane, and
// the floors read exactly the descriptors the search reads.
bool storeAnswersAsBuilt(const ptl::demo::BenchStore& s)
{
    ptl::Module1 module(ptl::currentEdition);
    module.skinDir = programSkinDir(s);
    ptl::contaSkins(module, ptl::currentEdition);
    if (module.lastSkinNumber != s.lastSkinNumber) {
        std::fprintf(stderr, "the scan found %d, not %d\n", module.lastSkinNumber,
                     s.lastSkinNumber);
        return false;
    }
    for (const ptl::DescriptorReading& reading :
         {ptl::descriptorReadingOfMachine(), ptl::descriptorReadingInOrder()}) {
        if (auto stop =
                ptl::searchSkins(module, ptl::currentEdition, ptl::demo::benchPlaneCode, reading)) {
            std::fprintf(stderr, "the search stopped: %s\n", stop->sentence().c_str());
            return false;
        }
        std::vector<int> found;
        for (int k = 0; k < module.skinCount; ++k)
            found.push_back(module.skinNumbers[static_cast<std::size_t>(k)].value());
        if (found != s.matchingNumbers) {
            std::fprintf(stderr, "the search (%d threads) found %d skins, not the store's %d\n",
                         reading.shape.threads, module.skinCount, s.matchingSkins);
            return false;
        }
    }
    std::vector<int> descriptors;
    for (int n = 1; n <= s.lastSkinNumber; ++n)
        if (!s.descriptorNames[static_cast<std::size_t>(n)].empty())
            descriptors.push_back(n);
    for (const int threads : {1, readerThreads}) {
        if (listAndRead(s, threads) != descriptors) {
            std::fprintf(stderr, "the floor on %d threads did not read the %zu descriptors\n",
                         threads, descriptors.size());
            return false;
        }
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
        const std::filesystem::path base = std::filesystem::absolute(folder);
        store = ptl::demo::makeBenchStore(base);
        for (std::size_t i = 0; i < std::size(smallSizes); ++i)
            smallStores[i] =
                ptl::demo::makeBenchStore(base.string() + "-small-" + std::to_string(i),
                                          smallSizes[i].lastNumber, smallSizes[i].descriptors);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paintloupe_bench: %s\n", e.what());
        return 1;
    }
    std::printf("store: %s, %d descriptors up to %d, %d of plane %s\n", store.storeDir.c_str(),
                ptl::demo::benchDescriptorCount, store.lastSkinNumber, store.matchingSkins,
                ptl::demo::benchPlaneCode);
    for (const SmallStoreSize& size : smallSizes)
        std::printf("small store: %d descriptors up to %d (the read-ahead starts %d threads)\n",
                    size.descriptors, size.lastNumber,
                    ptl::descriptorReadingOfMachine().threadsFor(
                        static_cast<std::size_t>(size.descriptors)));
    // Written back before anything is measured (a store just written is
    // still being flushed), and read once, warm for the warm benchmarks.
    eviction = std::make_unique<ptl::bench::PageCacheEviction>();
    ::sync();
    if (!storeAnswersAsBuilt(store))
        return 1;
    for (const ptl::demo::BenchStore& small : smallStores)
        if (!storeAnswersAsBuilt(small))
            return 1;
    std::printf("reader threads: %d on a warm cache, up to %d on a cold disk (the search's "
                "read-ahead and the parallel floors)\n",
                readerThreads, coldReaderThreads);
    std::printf("cold runs: %s\n", eviction->method().c_str());

    ptl::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool complete = reporter.printComparisons({
        {"search-warm-vs-bare-loop", "SkinSearch", "BareOpenReadLoop"},
        {"search-warm-vs-openat-floor", "SkinSearch", "OpenatFloor"},
        {"search-warm-vs-parallel-floor", "SkinSearch", "ParallelFloor"},
        {"search-warm-vs-in-order", "SkinSearch", "SkinSearchInOrder"},
        {"search-300-vs-in-order", "SmallStoreSearch/0", "SmallStoreSearchInOrder/0"},
        {"search-1000-vs-in-order", "SmallStoreSearch/1", "SmallStoreSearchInOrder/1"},
        {"search-warm-processor-vs-in-order", "SkinSearch", "SkinSearchInOrder", true},
        {"search-warm-processor-vs-parallel-floor", "SkinSearch", "ParallelFloor", true},
        // What reading on several processors costs in itself, beside one.
        {"parallel-floor-processor-vs-openat-floor", "ParallelFloor", "OpenatFloor", true},
        {"search-cold-vs-parallel-floor", "ColdScanAndSearch", "ColdParallelFloor"},
        {"search-cold-vs-16-thread-floor", "ColdScanAndSearch", "ColdSixteenThreadFloor"},
        {"scan-vs-bare-listing", "SkinScan", "BareListing"},
    });
    benchmark::Shutdown();
    return complete ? 0 : 1;
}
