// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/GameFolder.h"

#include "platform/files/PathResolution.h"
#include "platform/files/TextFile.h"
#include "platform/os/NativeFiles.h"

namespace ptl {

std::optional<std::string> gameFolderOf(std::string_view currentDirectory)
{
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < currentDirectory.size(); ++i) {
        if (platform::native::isSeparator(currentDirectory[i])) {
            last = i;
        }
    }
    if (!last) {
        return std::nullopt;
    }
    return std::string(currentDirectory.substr(0, *last));
}

MaybeFailure deriveFolders(Module1& state, std::string_view currentDirectory)
{
    std::optional<std::string> gameDir = gameFolderOf(currentDirectory);
    if (!gameDir) {
        // Taking the characters before a separator that is not there.
        return makeFailure(failure::invalidArgument);
    }
    // Written only after the check above, so a failure leaves state as it was. gameDir comes first
    // because skinDir is built from it: C:\Games\EAW becomes C:\Games\EAW\Addons\Flugze~1\.
    state.gameDir = std::move(*gameDir);
    state.programDir = std::string(currentDirectory);
    state.skinDir = state.gameDir + std::string(skinStoreSuffix);
    return std::nullopt;
}

InstallationCheck checkInstallation(std::string_view gameDir)
{
    const MaybeFailure opened = platform::probeReadable(std::string(gameDir) + "\\eaw.ini");
    if (!opened) {
        return InstallationCheck::Present;
    }
    if (*opened == platform::native::pathTooLong()) {
        return InstallationCheck::TooLong;
    }
    // A game folder that cannot be found holds no eaw.ini either.
    if (opened->number == failure::fileNotFound || opened->number == failure::pathNotFound) {
        return InstallationCheck::Missing;
    }
    return InstallationCheck::Unreadable;
}

} // namespace ptl
