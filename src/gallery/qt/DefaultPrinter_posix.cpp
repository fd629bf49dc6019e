// SPDX-License-Identifier: GPL-3.0-or-later
// Print Page on POSIX: the printing module (printing/CupsPrinting.cpp) is
// loaded at the first print, from the programs' folder, and stays loaded.
#include "gallery/PrintRefusal.h"
#include "gallery/qt/DefaultPrinter.h"
#include "gallery/qt/printing/PrintingModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ptl {

namespace {

// Beside the running program (where it is installed), else where the build
// put it, but only for a program that runs from the build tree itself (tests
// and tools in other folders of the build): an installed program never loads
// code from a folder that is not its own.
std::vector<std::string> moduleCandidates()
{
    std::vector<std::string> candidates;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return candidates;
    }
    candidates.push_back((program.parent_path() / printingModuleName).string());
    const std::string buildTree = std::string(PAINTLOUPE_BUILD_TREE) + "/";
    if (program.string().starts_with(buildTree)) {
        candidates.emplace_back(PAINTLOUPE_PRINTING_MODULE_BUILT_AT);
    }
    return candidates;
}

struct LoadedEntry {
    PrintingEntry entry = nullptr;
    std::string failure; // why it could not be loaded
};

LoadedEntry loadEntry()
{
    LoadedEntry loaded;
    for (const std::string& candidate : moduleCandidates()) {
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* words = ::dlerror();
            if (loaded.failure.empty() && words != nullptr) {
                loaded.failure = words;
            }
            continue;
        }
        loaded.entry = reinterpret_cast<PrintingEntry>(::dlsym(module, printingEntryName));
        if (loaded.entry != nullptr) {
            return loaded;
        }
        ::dlclose(module);
    }
    if (loaded.failure.empty()) {
        loaded.failure = std::string("no ") + printingModuleName;
    }
    return loaded;
}

} // namespace

MaybeFailure DefaultPrinter::printWindow(QWidget& window)
{
    // Loaded once, on the window's thread, the only one that prints.
    static const LoadedEntry loaded = loadEntry();
    if (loaded.entry == nullptr) {
        return printFailure(PrintRefusal::Other, {},
                            "printing could not be loaded: " + loaded.failure);
    }
    MaybeFailure result;
    loaded.entry(&window, &result);
    return result;
}

} // namespace ptl
