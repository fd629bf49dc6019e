// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptLinks.h"

#include "install/KeptContent.h"
#include "install/KeptHistory.h"
#include "platform/os/NativeFiles.h"

#include <vector>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

std::string stagedSetName(std::string_view set)
{
    return ".new-" + std::string(set);
}

std::string retiredSetName(std::string_view set)
{
    return ".old-" + std::string(set);
}

bool isStepFolderName(std::string_view name)
{
    for (const std::string_view mark : {".new-", ".old-"}) {
        if (name.starts_with(mark)) {
            name.remove_prefix(mark.size());
        }
    }
    return stepNumberOfName(name).has_value();
}

namespace {

// steps: the history's steps are looked at too; content: the content folder
// of the kept bytes (KeptContent.h) and its files.
std::optional<std::string> linkAmong(const fs::path& planeFolder,
                                     const std::vector<std::string_view>& sets, bool steps,
                                     bool content = false)
{
    std::vector<fs::path> places{planeFolder.parent_path(), planeFolder};
    if (content) {
        places.push_back(keptContentFolder(planeFolder.parent_path()));
    }
    for (const std::string_view part : sets) {
        for (const std::string& name :
             {std::string(part), stagedSetName(part), retiredSetName(part)}) {
            places.push_back(native::entryIn(planeFolder, name));
        }
    }
    // The history's steps in any of their states.
    std::vector<native::ListedEntry> planeEntries;
    if (steps && !native::isLink(planeFolder) &&
        !native::listOwnFolder(planeFolder, planeEntries)) {
        for (const native::ListedEntry& entry : planeEntries) {
            if (isStepFolderName(entry.name)) {
                places.push_back(native::entryIn(planeFolder, entry.name));
            }
        }
    }
    for (const fs::path& place : places) {
        if (native::isLink(place)) {
            return native::textFromPath(place);
        }
    }
    // The files of every set folder that is there.
    for (std::size_t i = 2; i < places.size(); ++i) {
        std::vector<native::ListedEntry> entries;
        if (native::listOwnFolder(places[i], entries)) {
            continue;
        }
        for (const native::ListedEntry& entry : entries) {
            const fs::path file = native::entryIn(places[i], entry.name);
            if (!entry.regularFile && native::isLink(file)) {
                return native::textFromPath(file);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> linkAmongKeptFiles(const fs::path& planeFolder)
{
    return linkAmong(planeFolder, {"original", "previous"}, true, true);
}

std::optional<std::string> linkAmongSteps(const fs::path& planeFolder)
{
    return linkAmong(planeFolder, {}, true);
}

std::optional<std::string> linkAmongSetFiles(const fs::path& planeFolder, std::string_view set)
{
    return linkAmong(planeFolder, {set}, false);
}

} // namespace ptl
