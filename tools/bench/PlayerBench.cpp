// SPDX-License-Identifier: GPL-3.0-or-later
// What the player gets, measured on the real PtL31 on a real window system
// (the display in DISPLAY, else an Xvfb of the benchmark's own), in a store
// of about 33,600 files: the start-up to the first paint beside the least Qt
// Widgets programs (an empty window; a label and a button), GO on 2501
// skins with its warning box to the gallery painted beside the search alone
// plus one page change, and the peak memory that GO adds to the idle
// selection window's. Every program is measured by PlayerProbe.cpp, loaded
// into it as it starts. The rounds are interleaved (in each round every
// measurement once, in an order that turns from round to round), and each
// ratio is the median of the rounds' ratios, printed with their spread.
#include "BenchStore.h"
#include "SkinPicture.h"

#include <QColor>
#include <QGuiApplication>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path here; // the folder of this benchmark, its probe and its programs
fs::path programFolder;

struct Run {
    bool ended = false;
    double ms = 0;
    std::string output;
};

// Starts a program from the program folder with the probe loaded, waits for
// its end and gives the time from its start and what it printed.
Run runProbed(const std::string& executable, const char* argument, const char* probe)
{
    int out[2];
    if (::pipe(out) != 0) {
        return {};
    }
    const Clock::time_point started = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("PAINTLOUPE_PROBE", probe, 1);
        ::setenv("LD_PRELOAD", (here / "libpaintloupe_player_probe.so").c_str(), 1);
        if (::chdir(programFolder.c_str()) != 0) {
            std::_Exit(126);
        }
        ::execl(executable.c_str(), executable.c_str(), argument, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    Run run;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    run.ended = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    return run;
}

// A display of the benchmark's own when there is none; its process, or 0.
pid_t startXvfb()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return 0;
    }
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        return 0;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return server;
}

// A window manager on the benchmark's own display, as a desktop has one: it
// frames each window before the window is shown, so a window is painted only
// after a round trip through it. Its process, or 0 where there is none.
pid_t startWindowManager()
{
    const pid_t manager = ::fork();
    if (manager == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // Time to take over the screen (it exits at once where there is none).
    ::usleep(1000 * 1000);
    int status = 0;
    if (manager <= 0 || ::waitpid(manager, &status, WNOHANG) != 0) {
        return 0;
    }
    return manager;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "1.12 (spread 1.05-1.20 over 12 interleaved rounds)"
std::string withSpread(const std::vector<double>& values, const char* format)
{
    char text[160];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::string f =
        std::string(format) + " (spread " + format + "-" + format + " over %zu interleaved rounds)";
    std::snprintf(text, sizeof text, f.c_str(), median(values), *low, *high, values.size());
    return text;
}

std::vector<double> ratios(const std::vector<double>& ours, const std::vector<double>& floors)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        r.push_back(ours[i] / floors[i]);
    }
    return r;
}

long filesIn(const fs::path& folder)
{
    long count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

// The store: 25,010 descriptors over 1..32767 (2501 of Bf 109E-4), their
// skin files, and photographic pictures for the gallery's first and last
// pages of those 2501 skins. Its folder is left at rest, as a player's is.
long storeFiles = 0;

bool makeStore(const fs::path& game)
{
    const ptl::demo::BenchStore store = ptl::demo::makeBenchStore(game, 32767, 25010);
    if (store.matchingSkins != 2501) {
        std::fprintf(stderr, "the store has %d skins of the bench plane\n", store.matchingSkins);
        return false;
    }
    const QString folder = QString::fromStdString(store.storeDir.string());
    ptl::demo::writePlaceholderPicture(folder + "/NoPic.jpg", "No picture");
    ptl::demo::writePlaceholderPicture(folder + "/NoSkin.jpg", "No skin");
    for (int i = 0; i < 2501; ++i) {
        if (i >= 40 && i < 2460) {
            continue;
        }
        const int n = store.matchingNumbers[static_cast<std::size_t>(i)];
        ptl::demo::writePhotographicPicture(folder + "/" + QString::number(n) + ".jpg", n,
                                            QColor::fromHsv(i % 360, 180, 220));
    }
    fs::last_write_time(store.storeDir,
                        fs::last_write_time(store.storeDir) - std::chrono::hours(1));
    storeFiles = filesIn(store.storeDir);
    std::printf("store: %ld files in %s\n", storeFiles, store.storeDir.c_str());
    return true;
}

struct Measured {
    std::vector<double> program, hello, empty, go, page, search, growthMiB, peakGrowthMiB;
    // When, from GO, the box was made (the search done), painted and closed.
    std::vector<double> boxMade, boxPainted, boxClosed;
};

bool parseProbe(const std::string& output, Measured& m)
{
    double go = 0, page = 0, search = 0, boxMade = 0, boxPainted = 0, boxClosed = 0;
    long growth = 0;
    long peakGrowth = 0;
    if (std::sscanf(output.c_str(),
                    "probe go %lf page %lf search %lf growth %ld peak-growth %ld box-made %lf "
                    "box-painted %lf box-closed %lf",
                    &go, &page, &search, &growth, &peakGrowth, &boxMade, &boxPainted,
                    &boxClosed) != 8) {
        return false;
    }
    m.boxMade.push_back(boxMade);
    m.boxPainted.push_back(boxPainted);
    m.boxClosed.push_back(boxClosed);
    m.peakGrowthMiB.push_back(peakGrowth / 1024.0);
    m.go.push_back(go);
    m.page.push_back(page);
    m.search.push_back(search);
    m.growthMiB.push_back(growth / 1024.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 12;
    std::string storeOnly; // --make-store=<folder>: writes the game folder and ends
    std::string program = PAINTLOUPE_PROGRAM; // --program=<PtL31>: another build of it
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--program=", 10) == 0) {
            program = argv[i] + 10;
        } else if (std::strncmp(argv[i], "--make-store=", 13) == 0) {
            storeOnly = argv[i] + 13;
        } else if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) {
            // scripts/bench gives every benchmark the same options: a filter
            // that does not name this one leaves it out.
            if (std::strstr(argv[i] + 19, "Player") == nullptr) {
                std::printf("left out by %s (name Player to run it)\n", argv[i]);
                return 0;
            }
        } else if (std::strncmp(argv[i], "--benchmark_", 12) == 0) {
            // Google Benchmark's other options mean nothing here.
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds=<n>] [--program=<PtL31>] [--make-store=<folder>]\n",
                         argv[0]);
            return 2;
        }
    }
    here = fs::canonical("/proc/self/exe").parent_path();
    const std::string trivial = (here / "paintloupe_startup_trivial").string();

    const fs::path game =
        storeOnly.empty()
            ? fs::temp_directory_path() / ("paintloupe-player-" + std::to_string(::getpid()))
            : fs::path(storeOnly);
    {
        // The pictures are written through Qt, without a display.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        if (!makeStore(game)) {
            return 1;
        }
    }
    if (!storeOnly.empty()) {
        return 0;
    }
    ::unsetenv("QT_QPA_PLATFORM");
    programFolder = game / "Paintloupe";

    pid_t server = 0;
    pid_t manager = 0;
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
        server = startXvfb();
        if (server == 0) {
            std::fprintf(stderr, "no display, and no Xvfb could be started\n");
            return 1;
        }
        manager = startWindowManager();
        std::printf("display: Xvfb %s of the benchmark's own, %s\n", std::getenv("DISPLAY"),
                    manager != 0 ? "with openbox" : "without a window manager (no openbox)");
    } else {
        std::printf("display: %s\n", std::getenv("DISPLAY"));
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    Measured m;
    bool complete = true;
    const std::vector<std::function<bool()>> steps = {
        [&] {
            const Run r = runProbed(program, nullptr, "first-paint");
            m.program.push_back(r.ms);
            return r.ended;
        },
        [&] {
            const Run r = runProbed(trivial, "--hello", "first-paint");
            m.hello.push_back(r.ms);
            return r.ended;
        },
        [&] {
            const Run r = runProbed(trivial, nullptr, "first-paint");
            m.empty.push_back(r.ms);
            return r.ended;
        },
        [&] {
            const Run r = runProbed(program, nullptr, "go");
            return r.ended && parseProbe(r.output, m);
        },
    };
    // One warm-up round, not counted: the page cache and the font caches.
    for (const auto& step : steps) {
        step();
    }
    m = Measured();
    for (int round = 0; round < rounds && complete; ++round) {
        for (std::size_t k = 0; k < steps.size() && complete; ++k) {
            complete = steps[(k + static_cast<std::size_t>(round)) % steps.size()]();
        }
    }
    if (manager != 0) {
        ::kill(manager, SIGTERM);
        ::waitpid(manager, nullptr, 0);
    }
    if (server != 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    std::error_code error;
    fs::remove_all(game, error);
    if (!complete) {
        std::fprintf(stderr, "a program did not start, measure and end\n");
        return 1;
    }

    std::vector<double> floor;
    for (std::size_t i = 0; i < m.go.size(); ++i) {
        floor.push_back(m.search[i] + m.page[i]);
    }
    std::printf("ratio start-up-vs-hello-qt-program = %s (ours %.1f ms, bare %.1f ms; store of %ld "
                "files)\n",
                withSpread(ratios(m.program, m.hello), "%.2f").c_str(), median(m.program),
                median(m.hello), storeFiles);
    std::printf("ratio start-up-vs-trivial-qt-program = %s (ours %.1f ms, bare %.1f ms; store of "
                "%ld files)\n",
                withSpread(ratios(m.program, m.empty), "%.2f").c_str(), median(m.program),
                median(m.empty), storeFiles);
    std::printf("ratio go-with-box-vs-search-plus-page = %s (ours %.1f ms, bare %.1f ms: search "
                "%.1f ms, page %.1f ms; store of %ld files)\n",
                withSpread(ratios(m.go, floor), "%.2f").c_str(), median(m.go), median(floor),
                median(m.search), median(m.page), storeFiles);
    // Where GO's time goes beyond its floor: the search (and the click's
    // repaint), the box made and framed, and the gallery after the box.
    std::printf("go breakdown (medians): box made at %.1f ms (the search done), painted at %.1f, "
                "closed at %.1f, gallery painted at %.1f (%.1f after the box)\n",
                median(m.boxMade), median(m.boxPainted), median(m.boxClosed), median(m.go),
                median([&] {
                    std::vector<double> after;
                    for (std::size_t i = 0; i < m.go.size(); ++i) {
                        after.push_back(m.go[i] - m.boxClosed[i]);
                    }
                    return after;
                }()));
    std::printf("memory go-2501-skins-over-idle-peak = %s MiB (store of %ld files)\n",
                withSpread(m.peakGrowthMiB, "%.2f").c_str(), storeFiles);
    std::printf("memory go-2501-skins-over-idle-resident = %s MiB (store of %ld files)\n",
                withSpread(m.growthMiB, "%.2f").c_str(), storeFiles);
    return 0;
}
