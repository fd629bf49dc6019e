// SPDX-License-Identifier: GPL-3.0-or-later
// The advice for a game folder that its permissions keep from being
// written: it names the Program Files folder the game lies under, compared
// as Windows compares names.
#include "platform/os/ProtectedFolders.h"
#include "platform/os/NativeFiles.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;

const std::string ownFolderAdvice =
    "Start Paintloupe as administrator, or keep the game in a folder of its own such as "
    "C:\\Games\\EAW.";

std::string underAdvice(const fs::path& base)
{
    return "It lies under " + native::textFromPath(base) +
           ", which Windows lets only administrators change: start Paintloupe as administrator, "
           "or move the game to a folder of its own such as C:\\Games\\EAW.";
}

TEST(ProtectedFolders, TheAdviceNamesTheProgramFilesFolderTheGameLiesUnder)
{
    const fs::path root = fs::temp_directory_path();
    const fs::path programs = root / "Program Files";
    const fs::path programs86 = root / "Program Files (x86)";
    const std::vector<fs::path> protectedFolders{programs, programs86};
    struct Case {
        fs::path game;
        std::string advice;
    };
    const Case cases[] = {
        {programs / "EAW", underAdvice(programs)},
        {programs86 / "Microprose" / "EAW", underAdvice(programs86)},
        {root / "PROGRAM FILES (X86)" / "eaw", underAdvice(programs86)}, // any letter case
        {programs, underAdvice(programs)},
        {root / "Program Files Games" / "EAW", ownFolderAdvice}, // only whole names count
        {root / "Games" / "Program Files" / "EAW", ownFolderAdvice},
        {root / "Games" / "EAW", ownFolderAdvice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(native::textFromPath(c.game));
        EXPECT_EQ(writePermissionAdvice(c.game, protectedFolders), c.advice);
    }
    EXPECT_EQ(writePermissionAdvice(programs / "EAW", {}), ownFolderAdvice);
}

// Windows' own folders, as the shell names them (wine's prefix has both).
TEST(ProtectedFolders, WindowsNamesBothProgramFilesFolders)
{
    const std::vector<fs::path> folders = programFilesFolders();
    if (!test::onWindows()) {
        EXPECT_TRUE(folders.empty());
        return;
    }
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(native::textFromName(folders[0].filename()), "Program Files");
    EXPECT_EQ(native::textFromName(folders[1].filename()), "Program Files (x86)");
    const fs::path game = folders[1] / "EAW";
    EXPECT_EQ(writePermissionAdvice(game, folders), underAdvice(folders[1]));
}

} // namespace
} // namespace ptl::platform
