// SPDX-License-Identifier: GPL-3.0-or-later
// A game folder whose path passes the 260 characters of the old Windows
// limit: an installation and its undo work there as anywhere, with no path
// cut to a fixed length on the way (on Windows every call takes the long
// form of the path, "\\?\", the listings included).
#include "FolderSnapshot.h"
#include "edition/Editions.h"
#include "install/InstallRecovery.h"
#include "install/SkinInstaller.h"
#include "install/SkinRestore.h"
#include "platform/os/NativeFiles.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The test's own look at the deep folder, through the long form that it
// writes itself: the standard library lists no folder past 260 characters
// (it lists another one).
std::wstring longFormOf(const fs::path& path)
{
    return L"\\\\?\\" + fs::path(path).make_preferred().native();
}

std::string longFileBytes(const fs::path& file)
{
    const HANDLE handle = ::CreateFileW(longFormOf(file).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return "<unreadable>";
    }
    std::string content;
    char buffer[4096];
    DWORD done = 0;
    while (::ReadFile(handle, buffer, sizeof buffer, &done, nullptr) && done > 0) {
        content.append(buffer, done);
    }
    ::CloseHandle(handle);
    return content;
}

// Calls `each` with the name and attributes of every entry of the folder.
template <typename Each> void forEachEntry(const fs::path& folder, Each each)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((longFormOf(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            each(folder / name, found.dwFileAttributes);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

void snapshotInto(FolderSnapshot& snapshot, const fs::path& root, const fs::path& folder)
{
    forEachEntry(folder, [&](const fs::path& entry, DWORD attributes) {
        const std::string relative = entry.lexically_relative(root).generic_string();
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            snapshot[relative + "/"] = "<folder>";
            snapshotInto(snapshot, root, entry);
            return;
        }
        std::string content = longFileBytes(entry);
        if (entry.filename() == "manifest.txt") {
            content = withoutDays(std::move(content));
        }
        const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        snapshot[relative] = (readOnly ? "[read-only]" : "") + content;
    });
}

FolderSnapshot deepSnapshotOf(const fs::path& root)
{
    FolderSnapshot snapshot;
    snapshotInto(snapshot, root, root);
    return snapshot;
}

// The temporary folder's own removal would list the deep folders too.
void removeDeepTree(const fs::path& folder)
{
    forEachEntry(folder, [](const fs::path& entry, DWORD attributes) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            removeDeepTree(entry);
        } else {
            ::SetFileAttributesW(longFormOf(entry).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(longFormOf(entry).c_str());
        }
    });
    ::RemoveDirectoryW(longFormOf(folder).c_str());
}
#else
FolderSnapshot deepSnapshotOf(const fs::path& root)
{
    return snapshotOf(root);
}

void removeDeepTree(const fs::path&) {}
#endif

TEST(LongPaths, AGameFolderPastTheOldWindowsLimitInstallsAndUndoes)
{
    TempFolder root;
    const std::string deep =
        "Games/" + std::string(120, 'g') + "/" + std::string(120, 'h') + "/European Air War";
    GameFolderBuilder builder(root, deep);
    builder.standardLayout("[eaw]\n", "Paintloupe");
    builder.gameFile("P109E01.tpc", "own tpc 01");
    builder.gameFile("P109E03.tpc", "own tpc 03");
    builder.storeFile("37_P109E01.tpc", "37 tpc 01");
    builder.storeFile("37_P109E.3dz", "37 3dz");
    const fs::path game = fs::path(builder.game()).make_preferred();
    Module1 state(currentEdition);
    state.gameDir = platform::native::textFromPath(game);
    state.skinDir = state.gameDir + "\\" + std::string(storeShortName);
    state.programDir = state.gameDir + "\\Paintloupe";
    state.planeCode = "109E";
    state.selectedSkin = 37;
    ASSERT_GT(state.gameDir.size(), 280u);
    const FolderSnapshot before = deepSnapshotOf(game);
    ASSERT_EQ(before.at("P109E03.tpc"), "own tpc 03");

    const InstallOutcome installed = installSelectedSkin(state, currentEdition, "109E");

    ASSERT_FALSE(installed.stopMessage) << *installed.stopMessage;
    const FolderSnapshot after = deepSnapshotOf(game);
    EXPECT_EQ(after.at("P109E01.tpc"), "37 tpc 01");
    EXPECT_EQ(after.at("P109E.3dz"), "37 3dz");
    EXPECT_FALSE(after.contains("P109E03.tpc"));

    const InstallOutcome undone =
        restoreKeptSet(state, currentEdition, "109E", RestoreChoice::Undo);

    ASSERT_FALSE(undone.stopMessage) << *undone.stopMessage;
    FolderSnapshot back = deepSnapshotOf(game);
    for (auto it = back.begin(); it != back.end();) {
        it = it->first.starts_with("Paintloupe/Kept") ? back.erase(it) : std::next(it);
    }
    EXPECT_EQ(back, before);
    EXPECT_EQ(recoverInterruptedInstallation(game).result, RecoveryOutcome::Result::NothingToDo);
    removeDeepTree(root.path() / "Games");
}

} // namespace
} // namespace ptl::test
