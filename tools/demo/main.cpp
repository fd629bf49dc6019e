// SPDX-License-Identifier: GPL-3.0-or-later
// paintloupe_make_demo: writes a demo game folder, or the benchmarks' store.
#include "BenchStore.h"
#include "DemoGame.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string_view>

namespace {

// The stream is a parameter because the same text is an answer on stdout for --help and part of an
// error on stderr.
void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage: paintloupe_make_demo <game folder>\n"
                     "       paintloupe_make_demo --bench-store <game folder>\n"
                     "       paintloupe_make_demo --help\n"
                     "Writes a demo game folder (eaw.ini, the program folder Paintloupe and a\n"
                     "skin store of four planes), or with --bench-store the benchmarks' store.\n"
                     "The folder is replaced if this tool made it before; a non-empty folder\n"
                     "that it did not make is refused. A folder whose name begins with '-' is\n"
                     "given as ./-name.\n");
}

// Returns the exit status for a wrong command line, 2, to tell it from the 1 of a failed run.
int usage()
{
    printUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before the options below, which would refuse --help for its leading '-'.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        printUsage(stdout);
        return 0;
    }
    // Needs the folder too: --bench-store alone leaves bench false, passes the test of argc and is
    // then refused as an unknown option.
    const bool bench = argc == 3 && std::string_view(argv[1]) == "--bench-store";
    if (!bench && argc != 2)
        return usage();
    // An option this tool does not know is never taken for a folder name.
    for (int i = bench ? 2 : 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "paintloupe_make_demo: unknown option %s\n", argv[i]);
            return usage();
        }
    }

    // Pictures are drawn into images only; no window, so no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // by now. The object must exist before text is drawn, since fonts depend on it.
    QGuiApplication app(argc, argv);

    const std::filesystem::path folder = std::filesystem::absolute(argv[bench ? 2 : 1]);
    try {
        if (bench) {
            const auto store = ptl::demo::makeBenchStore(folder);
            std::printf("Benchmark store written to %s: %d descriptors up to %d, %d of plane %s\n",
                        store.storeDir.c_str(), ptl::demo::benchDescriptorCount,
                        ptl::demo::benchLastSkinNumber, store.matchingSkins,
                        ptl::demo::benchPlaneCode);
        } else {
            const auto summary = ptl::demo::makeDemoGame(folder);
            // The path joined for the last argument is a temporary that lives until the end of the
            // whole call, so its c_str() stays valid while printf reads it.
            std::printf("Demo game written to %s\n  %d skins (%d with a picture), highest "
                        "number %d\n  %s\n  program folder: %s\n",
                        folder.c_str(), summary.skins, summary.pictures, summary.highestSkinNumber,
                        summary.planes.c_str(), (folder / ptl::demo::programFolderName).c_str());
        }
    } catch (const std::exception& e) {
        // Reached, for example, when a picture cannot be saved. Nothing here removes what was
        // written before that.
        std::fprintf(stderr, "paintloupe_make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
