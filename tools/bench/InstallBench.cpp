// SPDX-License-Identifier: GPL-3.0-or-later
// "Load to EAW" with its journal, kept files and syncs against the least
// the same work can cost: deleting the plane's files and copying the skin's
// files with bare system calls, once with each copy synced and renamed into
// place (a durable copy), once without any sync.
#include "RatioReporter.h"

#include "edition/Editions.h"
#include "install/SkinInstaller.h"
#include "state/Module1.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path game;

// A typical skin: eight textures of 192 KiB, a model, a Load and a vcg file,
// over a plane that has as many files of its own.
const std::vector<std::pair<std::string, std::size_t>> skinFiles = {
    {"P109E01.tpc", 192 << 10}, {"P109E02.tpc", 192 << 10}, {"P109E03.tpc", 192 << 10},
    {"P109E04.tpc", 192 << 10}, {"P109E05.tpc", 192 << 10}, {"P109E06.tpc", 192 << 10},
    {"P109E07.tpc", 192 << 10}, {"P109E08.tpc", 192 << 10}, {"P109E.3dz", 96 << 10},
    {"Load109E.dat", 2 << 10},  {"vcg_109E.dat", 1 << 10},
};

void writeFile(const fs::path& file, std::size_t size, char seed)
{
    std::ofstream(file, std::ios::binary)
        .write(std::string(size, seed).data(), static_cast<std::streamsize>(size));
}

fs::path storeFolder()
{
    return game / "Addons/Flugzeuge";
}

// The plane's own files, as before each installation.
void resetGame()
{
    for (const auto& [name, size] : skinFiles) {
        fs::remove(game / name);
        writeFile(game / name, size, 'o');
    }
    fs::remove(game / "vcg_109E.dat");
    writeFile(game / "VCG_109E.dat", 1 << 10, 'o');
    writeFile(game / "Load190A.dat", 2 << 10, 'o');
}

void makeGame(const fs::path& folder)
{
    fs::remove_all(folder);
    game = folder / "EAW";
    fs::create_directories(storeFolder());
    fs::create_directories(game / "Paintloupe");
    writeFile(game / "eaw.ini", 6, 'x');
    for (const auto& [name, size] : skinFiles) {
        writeFile(storeFolder() / ("37_" + name), size, 'n');
    }
    resetGame();
}

void Installation(benchmark::State& state)
{
    ptl::Module1 module(ptl::currentEdition);
    module.gameDir = game.string();
    module.skinDir = module.gameDir + "\\Addons\\Flugze~1\\";
    module.planeCode = "109E";
    module.selectedSkin = 37;
    for (auto _ : state) {
        state.PauseTiming();
        resetGame();
        state.ResumeTiming();
        const auto outcome = ptl::installSelectedSkin(module, ptl::currentEdition, "109E");
        if (outcome.stopMessage || !outcome.reportText().empty()) {
            state.SkipWithError("the installation did not complete");
            break;
        }
    }
}

void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(fd);
    ::close(fd);
}

// The same deletions and copies with bare calls; `durable` syncs each copy
// and the folder after its rename, as any copy that must survive a power cut.
void bareInstallation(benchmark::State& state, bool durable)
{
    std::vector<char> buffer(64 << 10);
    for (auto _ : state) {
        state.PauseTiming();
        resetGame();
        state.ResumeTiming();
        for (const auto& entry : fs::directory_iterator(game)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() &&
                (name.starts_with("P109E") || name.starts_with("VCG_109E") ||
                 name.starts_with("Load"))) {
                ::unlink(entry.path().c_str());
            }
        }
        for (const auto& [name, size] : skinFiles) {
            const fs::path temporary = game / (".tmp-" + name);
            const int in = ::open((storeFolder() / ("37_" + name)).c_str(), O_RDONLY);
            const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
                if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
                    state.SkipWithError("write failed");
                }
            }
            if (durable) {
                ::fsync(out);
            }
            ::close(out);
            ::close(in);
            ::rename(temporary.c_str(), (game / name).c_str());
            if (durable) {
                syncFolder(game);
            }
        }
    }
}

void BareDurableCopies(benchmark::State& state)
{
    bareInstallation(state, true);
}

void BarePlainCopies(benchmark::State& state)
{
    bareInstallation(state, false);
}

constexpr int repetitions = 5;
BENCHMARK(Installation)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BareDurableCopies)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BarePlainCopies)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string folder = "paintloupe-bench-install";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--game=")) {
            folder = std::string(arg.substr(7));
        } else {
            std::fprintf(stderr, "usage: paintloupe_install_bench [benchmark options] "
                                 "[--game=<folder to (re)create>]\n");
            return 2;
        }
    }
    makeGame(fs::absolute(folder));
    std::printf("game folder: %s\n", game.c_str());

    ptl::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool complete = reporter.printComparisons({
        {"install-vs-durable-copies", "Installation", "BareDurableCopies"},
        {"install-vs-plain-copies", "Installation", "BarePlainCopies"},
    });
    benchmark::Shutdown();
    return complete ? 0 : 1;
}
