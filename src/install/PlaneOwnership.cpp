// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/PlaneOwnership.h"

#include "install/GamePlaneCodes.h"
#include "install/KeptSkins.h"
#include "platform/names/LetterCase.h"
#include "platform/names/NamePatterns.h"
#include "platform/os/FileFacts.h"

namespace ptl {

namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& file)
{
    unsigned mode = 0;
    return platform::native::permissionBits(file, mode) ? 0644u : mode;
}

} // namespace

std::string planeOfFile(std::string_view name, std::string_view changedPlane)
{
    for (const std::string_view code : gamePlaneCodes) {
        const std::string c(code);
        // The names the deletions of an installation for that plane match.
        for (const std::string& pattern :
             {"P" + c + "*.tpc", "P" + c + "*.3dz", "VCG_" + c + "*.dat", "Load" + c + ".dat"}) {
            if (platform::matchesPattern(name, pattern)) {
                return c;
            }
        }
    }
    return std::string(changedPlane);
}

std::map<std::string, PlaneShare> sharesOf(const ChangeDone& change, const fs::path& planeFolder,
                                           std::string_view planeCode)
{
    const std::string ownPlane = platform::fold(planeCode);
    std::map<std::string, PlaneShare> shares;
    const auto shareOf = [&](const std::string& name) -> PlaneShare* {
        const std::string owner = platform::fold(planeOfFile(name, planeCode));
        const auto found = shares.find(owner);
        if (found != shares.end()) {
            return &found->second;
        }
        if (owner == ownPlane) {
            return &shares.emplace(owner, PlaneShare{planeFolder, "", {}, {}}).first->second;
        }
        const auto folder = otherPlaneFolder(planeFolder, owner);
        if (!folder) {
            return nullptr;
        }
        return &shares.emplace(owner, PlaneShare{*folder, ":" + owner, {}, {}}).first->second;
    };
    // The change's own plane always gets its step, even an empty one.
    (void)shares.emplace(ownPlane, PlaneShare{planeFolder, "", {}, {}});
    for (const auto& [from, gameName] : change.kept) {
        if (PlaneShare* share = shareOf(gameName)) {
            share->kept.push_back({from, {gameName, modeOf(from)}});
        }
    }
    for (const std::string& name : change.made) {
        if (PlaneShare* share = shareOf(name)) {
            share->made.push_back(name);
        }
    }
    return shares;
}

} // namespace ptl
