// SPDX-License-Identifier: GPL-3.0-or-later
// The store's listing made by the scan serves GO while the store folder is
// unchanged; a change to the folder makes GO list it again.
#include "selection/StoreListing.h"

#include "edition/Editions.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"
#include "selection/SkinStoreFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef _WIN32
// The C runtime cannot set a folder's time (it opens no folder for writing):
// the time is set through a handle that may be a folder's, to the 100 ns
// tick, as the system keeps it.
void setFolderTime(const fs::path& folder, fs::file_time_type time)
{
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    const auto since1970 =
        std::chrono::duration_cast<Ticks>(std::chrono::file_clock::to_sys(time).time_since_epoch());
    ULARGE_INTEGER ticks{};
    ticks.QuadPart = static_cast<unsigned long long>(since1970.count()) + 116444736000000000ULL;
    const FILETIME written{ticks.LowPart, ticks.HighPart};
    HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &written)) << GetLastError();
    CloseHandle(handle);
    ASSERT_EQ(fs::last_write_time(folder), time);
}
#else
void setFolderTime(const fs::path& folder, fs::file_time_type time)
{
    fs::last_write_time(folder, time);
}
#endif

// A store of 1.dat and 3.dat for the plane (the scan finds 3), whose folder
// has not changed for an hour, scanned as at start-up.
struct RestedStore {
    RestedStore()
    {
        forgetStoreListing();
        store.writeSkin(1, "109E", "First");
        store.writeSkin(3, "109E", "Third");
        folder = store.builder.store();
        rested = fs::last_write_time(folder) - 1h;
        setFolderTime(folder, rested);
        contaSkins(store.state, currentEdition);
    }
    ~RestedStore() { forgetStoreListing(); }

    test::SkinStore store{currentEdition};
    fs::path folder;
    fs::file_time_type rested;
};

TEST(StoreListing, AnUnchangedStoreIsListedOnceForTheScanAndEveryGo)
{
    RestedStore s;
    ASSERT_EQ(s.store.state.lastSkinNumber, 3);
    const auto atTheScan = storeListing(s.store.state.skinDir);
    EXPECT_EQ(storeListing(s.store.state.skinDir).get(), atTheScan.get());

    // A skin written without the folder's change time moving (put back by
    // hand) stays unseen: proof that GO used the scan's listing.
    s.store.writeSkin(2, "109E", "Second");
    setFolderTime(s.folder, s.rested);
    ASSERT_FALSE(searchSkins(s.store.state, currentEdition, "109E"));
    EXPECT_EQ(s.store.state.skinCount, 2);
}

TEST(StoreListing, ASkinAddedAfterStartUpIsFoundByGo)
{
    RestedStore s;
    s.store.writeSkin(2, "109E", "Second");
    ASSERT_FALSE(searchSkins(s.store.state, currentEdition, "109E"));
    ASSERT_EQ(s.store.state.skinCount, 3);
    EXPECT_EQ(s.store.state.skinNames[1], "Second");

    // And one taken away: not looked for, not reported.
    fs::remove(s.folder / "3.dat");
    ASSERT_FALSE(searchSkins(s.store.state, currentEdition, "109E"));
    EXPECT_EQ(s.store.state.skinCount, 2);
}

// How many of the process's open descriptors are the folder (Linux).
int descriptorsOf(const fs::path& folder)
{
    int count = 0;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        count += fs::read_symlink(fd.path(), unreadable) == fs::canonical(folder) ? 1 : 0;
    }
    return count;
}

TEST(StoreListing, TheKeptListingHoldsNoFolderOpenBetweenSearches)
{
    // An open folder keeps its parents from being renamed on Windows: the
    // game folder must be free while the program waits.
    RestedStore s;
    for (int n = 4; n <= 300; ++n) { // enough for the read-ahead's threads
        s.store.writeSkin(n, "109G", "Other");
    }
    setFolderTime(s.folder, s.rested - 1h); // at rest again: this listing is kept
    contaSkins(s.store.state, currentEdition);
    ASSERT_EQ(s.store.state.lastSkinNumber, 300);
    const auto kept = storeListing(s.store.state.skinDir);
    ASSERT_EQ(storeListing(s.store.state.skinDir).get(), kept.get());
    ASSERT_FALSE(searchSkins(s.store.state, currentEdition, "109E"));
    EXPECT_EQ(s.store.state.skinCount, 2);
    EXPECT_EQ(descriptorsOf(s.folder), 0);
}

TEST(StoreListing, AFolderChangedJustBeforeItsListingIsListedAgain)
{
    // Within the file system clock's step of the listing a change could keep
    // the folder's time: such a listing is never served again.
    forgetStoreListing();
    test::SkinStore store(currentEdition);
    store.writeSkin(1, "109E", "First");
    const auto first = storeListing(store.state.skinDir);
    EXPECT_NE(storeListing(store.state.skinDir).get(), first.get());
    forgetStoreListing();
}

} // namespace
} // namespace ptl
