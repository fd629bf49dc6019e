// SPDX-License-Identifier: GPL-3.0-or-later
// File systems without a one-step no-replace rename and without hard links
// for folders (ntfs-3g, where players who dual-boot keep the game; FAT): the
// installations, the kept sets and the restores work there as anywhere, one
// after the other, and never leave a state that blocks the next one.
#include "GameFolderFixture.h"
#include "install/InstallRecovery.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using platform::FaultPoint;

TEST(RenameFallback, InstallationsAndRestoresGoThroughWithoutNoReplaceRenameOrHardLinks)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("37_P109E02.tpc", "skin 37 tpc 02");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "own tpc 01");
    f.gameFile("P109E03.tpc", "own tpc 03");
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    const FolderSnapshot before = f.snapshot();

    platform::ScopedFaults faults;
    faults.arm(FaultPoint::NoReplaceRename, "*", makeFailure(failure::invalidArgument));
    faults.arm(FaultPoint::Link, "*", makeFailure(failure::permissionDenied));
    for (const std::int16_t skin : {38, 37, 38}) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        const InstallOutcome outcome = f.install(skin);
        EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        EXPECT_EQ(outcome.reportText(), "");
        EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
    }
    const KeptSetsOfPlane sets = keptSetsOf(f.state, "109E");
    ASSERT_TRUE(sets.undo && sets.undo->manifest && sets.original);
    EXPECT_EQ(sets.undo->manifest->change.skin, 38);
    std::vector<std::string> original;
    for (const KeptFile& file : sets.original->kept) {
        original.push_back(file.name);
    }
    std::sort(original.begin(), original.end());
    EXPECT_EQ(original, (std::vector<std::string>{"P109E01.tpc", "P109E03.tpc"}));

    const InstallOutcome undone = restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Undo);
    EXPECT_FALSE(undone.stopMessage) << *undone.stopMessage;
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "skin 37 tpc 01");
    const InstallOutcome putBack =
        restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original);
    EXPECT_FALSE(putBack.stopMessage) << *putBack.stopMessage;
    EXPECT_EQ(putBack.reportText(), "");
    FolderSnapshot now = f.snapshot();
    std::erase_if(now,
                  [](const auto& entry) { return entry.first.starts_with("Paintloupe/Kept"); });
    EXPECT_EQ(now, before);
    EXPECT_EQ(recoverInterruptedInstallation(f.game).result, RecoveryOutcome::Result::NothingToDo);
}

} // namespace
} // namespace ptl::test
