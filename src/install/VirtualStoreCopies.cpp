// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/VirtualStoreCopies.h"

#include "install/KeptHistory.h"
#include "install/SkinFileNames.h"
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"
#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"
#include "platform/os/VirtualStore.h"

#include <set>

namespace ptl {

namespace {

namespace fs = std::filesystem;
namespace native = platform::native;

// The copies of the plane's skin files (which either replacement may delete
// or keep) and of the files it writes, in the order of the listing.
std::optional<std::string> questionFor(const std::optional<fs::path>& game,
                                       std::string_view planeCode,
                                       const std::vector<std::string>& written,
                                       std::string_view goOn)
{
    if (!game) {
        return std::nullopt;
    }
    const auto store = platform::virtualStoreFolderOf(*game);
    if (!store || !native::entryExists(*store)) {
        return std::nullopt;
    }
    const auto copies = platform::FolderIndex::ofFolder(*store);
    std::set<std::string> touched;
    const std::string code(planeCode);
    for (const std::string& pattern : {"P" + code + "*.tpc", "P" + code + "*.3dz",
                                       "VCG_" + code + "*.dat", std::string("Load*.dat")}) {
        for (const std::string& name : copies.filesMatching(pattern)) {
            touched.insert(platform::fold(name));
        }
    }
    for (const std::string& name : written) {
        touched.insert(platform::fold(name));
    }
    std::vector<std::string> names;
    for (const auto& entry : copies.entries()) {
        if (entry.regularFile && touched.contains(platform::fold(entry.name))) {
            names.push_back(entry.name);
        }
    }
    if (names.empty()) {
        return std::nullopt;
    }
    return virtualStoreQuestion(native::textFromPath(*store), names, goOn);
}

} // namespace

std::string virtualStoreQuestion(const std::string& folder, const std::vector<std::string>& names,
                                 std::string_view goOn)
{
    // The folder on a line of its own: a long path would wrap anywhere.
    std::string text =
        "Windows keeps copies of these game files for the game in the folder\n" + folder + ":";
    for (const std::string& name : names) {
        text += "\n" + name;
    }
    text += "\nThe game uses those copies instead of the files in the game folder, so it will "
            "not show what Paintloupe puts there. Delete the copies to make the game use the "
            "game folder's files.\n";
    text += goOn;
    return text;
}

std::optional<std::string> virtualStoreQuestionForInstall(const Module1& state,
                                                          std::string_view planeCode)
{
    return virtualStoreQuestionForInstall(state, ChangeFolders::of(state), planeCode);
}

std::optional<std::string> virtualStoreQuestionForInstall(const Module1& state,
                                                          const ChangeFolders& folders,
                                                          std::string_view planeCode)
{
    if (state.selectedSkin == 0) {
        return std::nullopt;
    }
    const auto& skinStore = folders.store;
    std::vector<std::string> written;
    if (skinStore) {
        const auto files = platform::FolderIndex::ofFolder(*skinStore);
        for (const char* kind : {"*.tpc", "*.3dz", "Load*.dat", "vcg*.dat"}) {
            for (const std::string& name :
                 files.filesMatching(skinFilePrefix(state.selectedSkin) + kind)) {
                if (const auto target = targetNameOf(name)) {
                    written.push_back(*target);
                }
            }
        }
    }
    return questionFor(folders.game, planeCode, written,
                       "Install skin " + std::to_string(state.selectedSkin) + " all the same?");
}

std::optional<std::string> virtualStoreQuestionForRestore(const Module1& state,
                                                          std::string_view planeCode,
                                                          RestoreChoice choice)
{
    return virtualStoreQuestionForRestore(ChangeFolders::of(state), planeCode, choice);
}

std::optional<std::string> virtualStoreQuestionForRestore(const ChangeFolders& folders,
                                                          std::string_view planeCode,
                                                          RestoreChoice choice)
{
    std::vector<std::string> written;
    if (const auto& program = folders.program) {
        if (const auto plane = keptPlaneFolder(*program, planeCode)) {
            std::optional<KeptManifest> kept;
            if (choice == RestoreChoice::Original) {
                kept = readKeptSet(*plane, KeptSet::Original);
            } else {
                const UndoAndRedo steps = undoAndRedoOf(readHistory(*plane));
                const auto& step = choice == RestoreChoice::Undo ? steps.undo : steps.redo;
                kept = step ? step->manifest : std::nullopt;
            }
            if (kept) {
                for (const KeptFile& file : kept->kept) {
                    written.push_back(file.name);
                }
                // The names the set says were not there are deleted.
                written.insert(written.end(), kept->made.begin(), kept->made.end());
            }
        }
    }
    return questionFor(folders.game, planeCode, written, "Put the kept files back all the same?");
}

} // namespace ptl
