// SPDX-License-Identifier: GPL-3.0-or-later
// A link in the original set (a file of it) or in a step of the history
// (its folder) hides that part only: the other stays offered, and a change
// that would touch the link is refused with a box that names it.
#include "GameFolderFixture.h"
#include "install/SkinRestore.h"
#include "platform/os/NativeFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32 // the cross build's standard library makes no links on Windows
TEST(KeptSetLinks, ALinkInOneSetHidesThatSetOnlyAndIsNamedWhenTouched)
{
    const struct {
        const char* label;
        const char* linked;
        bool folder; // the set's folder itself, else one of its files
    } cases[] = {
        {"a file of the original set", "original", false},
        {"a step's folder", "step-1", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        GameFolderFixture f;
        f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
        f.gameFile("P109E01.tpc", "own tpc 01");
        f.storeFile("37_P109E01.tpc", "37 tpc 01");
        ASSERT_FALSE(f.install(37).stopMessage);
        const fs::path plane = f.game / "Paintloupe/Kept/109E";
        const fs::path set = plane / row.linked;
        const fs::path outside = f.root.path() / "outside";
        fs::create_directories(outside);
        const fs::path link = row.folder ? set : set / "P109E01.tpc";
        fs::rename(link, outside / "moved");
        if (row.folder) {
            fs::create_directory_symlink(outside / "moved", link);
        } else {
            fs::create_symlink(outside / "moved", link);
        }

        const KeptSetsOfPlane sets = keptSetsOf(f.state, "109E");

        const bool originalLinked = std::string(row.linked) == "original";
        EXPECT_EQ(sets.original.has_value(), !originalLinked) << "the sound set is hidden";
        EXPECT_EQ(sets.undo.has_value(), originalLinked) << "the part with a link is offered";
        const RestoreChoice sound = originalLinked ? RestoreChoice::Undo : RestoreChoice::Original;
        const FolderSnapshot before = f.snapshot();
        const InstallOutcome outcome = restoreKeptSet(f.state, f.profile, f.state.planeCode, sound);
        ASSERT_TRUE(outcome.stopMessage) << "a change went through beside a link";
        EXPECT_NE(outcome.stopMessage->find(platform::native::textFromPath(link) +
                                            " is a link, which Paintloupe does not follow."),
                  std::string::npos)
            << *outcome.stopMessage;
        EXPECT_EQ(f.snapshot(), before);
    }
}
#endif

} // namespace
} // namespace ptl::test
