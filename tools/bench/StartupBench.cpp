// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first window: the current edition's program (linked as the
// real one, in a game folder of its own) beside the least Qt Widgets
// programs (an empty window; a window with a label and a button, which
// needs the fonts as every window with words does), each started afresh
// and ended by its first window's exposure.
#include "BenchStore.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path here; // the folder of this benchmark and its programs
std::filesystem::path programFolder;

// Runs one of the programs to its end; false when it did not end well.
bool runOnce(const char* name, const char* argument)
{
    const std::string path = (here / name).string();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(programFolder.c_str()) != 0)
            std::_Exit(126);
        ::execl(path.c_str(), path.c_str(), argument, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void start(benchmark::State& state, const char* name, const char* argument = nullptr)
{
    for (auto _ : state) {
        if (!runOnce(name, argument)) {
            state.SkipWithError("the program did not start and end");
            break;
        }
    }
}

void ProgramStartUp(benchmark::State& state)
{
    start(state, "paintloupe_startup_program");
}
void TrivialStartUp(benchmark::State& state)
{
    start(state, "paintloupe_startup_trivial");
}
void HelloStartUp(benchmark::State& state)
{
    start(state, "paintloupe_startup_trivial", "--hello");
}

BENCHMARK(ProgramStartUp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(TrivialStartUp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(HelloStartUp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Both programs draw off screen unless told otherwise, so that the
    // benchmark needs no display and neither waits for a window manager.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path game = std::filesystem::temp_directory_path() /
                                       ("paintloupe-startup-" + std::to_string(::getpid()));
    try {
        ptl::demo::makeBenchStore(game, 400, 300);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paintloupe_startup_bench: %s\n", e.what());
        return 1;
    }
    programFolder = game / "Paintloupe";
    std::printf("game folder: %s (a store of 300 descriptors)\n", game.c_str());

    ptl::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool complete = reporter.printComparisons({
        {"start-up-vs-trivial-qt-program", "ProgramStartUp", "TrivialStartUp"},
        {"start-up-vs-hello-qt-program", "ProgramStartUp", "HelloStartUp"},
    });
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(game, error);
    return complete ? 0 : 1;
}
