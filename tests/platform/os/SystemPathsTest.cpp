// SPDX-License-Identifier: GPL-3.0-or-later
// Paths near and past what the system takes: the long form that Windows
// calls get once a path nears 260 characters, and the paths that no system
// call can take at all.
#include "platform/os/SystemPaths.h"
#include "platform/files/PathResolution.h"
#include "platform/files/TextFile.h"
#include "platform/os/NativeFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ptl {
namespace {

namespace fs = std::filesystem;
using platform::native::tooLongForSystem;

#ifdef _WIN32
TEST(SystemPaths, APathNearTheOldLimitTakesTheLongFormMadeWhole)
{
    using platform::native::systemForm;
    const std::wstring a(120, L'a');
    const std::wstring b(120, L'b');
    const struct {
        std::wstring given;
        std::wstring expected;
    } cases[] = {
        // Short paths stay exactly as they were given.
        {L"C:\\Games\\EAW\\eaw.ini", L"C:\\Games\\EAW\\eaw.ini"},
        {L"C:/Games/EAW/eaw.ini", L"C:/Games/EAW/eaw.ini"},
        {L"C:\\" + a + L"\\" + b + L"\\eaw.ini", L"\\\\?\\C:\\" + a + L"\\" + b + L"\\eaw.ini"},
        // No '/', "." or ".." in the long form.
        {L"C:/" + a + L"/./x/../" + b + L"/eaw.ini", L"\\\\?\\C:\\" + a + L"\\" + b + L"\\eaw.ini"},
        {L"\\\\server\\share\\" + a + L"\\" + b, L"\\\\?\\UNC\\server\\share\\" + a + L"\\" + b},
        // Already long: as it is.
        {L"\\\\?\\C:\\" + a + L"\\x\\..\\" + b, L"\\\\?\\C:\\" + a + L"\\x\\..\\" + b},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemForm(fs::path(c.given)), c.expected) << fs::path(c.given).string();
    }
}

TEST(SystemPaths, ARelativePathIsMadeWholeFromTheCurrentFolder)
{
    test::TempFolder root;
    const std::wstring deep = std::wstring(120, L'd') + L"\\" + std::wstring(120, L'e');
    fs::create_directories(root.path() / deep);
    const fs::path before = fs::current_path();
    fs::current_path(root.path());
    const std::wstring form = platform::native::systemForm(fs::path(deep + L"\\eaw.ini"));
    fs::current_path(before);
    EXPECT_EQ(form, L"\\\\?\\" + root.path().native() + L"\\" + deep + L"\\eaw.ini");
    fs::remove(root.path() / deep);
    fs::remove(root.path() / std::wstring(120, L'd'));
}
// A program whose folder is too long to start in runs elsewhere (wine:
// in the Windows folder): that folder is named, never when the program runs
// in its own folder or when its folder is short enough.
TEST(SystemPaths, AProgramFolderTooLongToStartInIsNamedWhereTheProgramRunsElsewhere)
{
    using platform::native::ownFolderTooLongToStartIn;
    const std::wstring deep = L"C:\\Games\\" + std::wstring(250, L'g') + L"\\EAW\\Paintloupe";
    const std::string deepText = "C:\\Games\\" + std::string(250, 'g') + "\\EAW\\Paintloupe";
    const std::wstring shortFolder = L"C:\\Games\\EAW\\Paintloupe";
    const struct {
        std::wstring program;
        std::wstring current;
        std::string named;
    } cases[] = {
        {deep + L"\\PtL31.exe", L"C:\\windows", deepText},
        {L"\\\\?\\" + deep + L"\\PtL31.exe", L"C:\\windows\\", deepText},
        {deep + L"\\PtL31.exe", deep, ""},
        {deep + L"\\PtL31.exe", L"c:\\games\\" + std::wstring(250, L'G') + L"\\eaw\\paintloupe\\",
         ""},
        {shortFolder + L"\\PtL31.exe", L"C:\\windows", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownFolderTooLongToStartIn(c.program, c.current), c.named)
            << fs::path(c.current).string();
    }
    // This test program runs in a short folder.
    EXPECT_EQ(ownFolderTooLongToStartIn(), "");
}
#endif

// 32,767 UTF-16 units on Windows, PATH_MAX bytes on POSIX: 40,000 is past
// both; one name of 256 is past either.
TEST(SystemPaths, PathsPastWhatTheSystemTakesAreToldApartFromMissingOnes)
{
    test::TempFolder root;
    // '/' separates on every platform, and never stands inside a name.
    const std::string base = root.text() + "/";
    std::string longest = base;
    while (longest.size() < 40000) {
        longest += std::string(200, 'p') + "/";
    }
    const struct {
        std::string path;
        bool tooLong;
    } cases[] = {
        {base + std::string(255, 'n') + "/eaw.ini", false},
        {base + std::string(256, 'n') + "/eaw.ini", true},
        {base + "EAW/" + std::string(256, 'n'), true},
        {longest + "eaw.ini", true},
        {base + "missing/eaw.ini", false},
    };
    for (const auto& c : cases) {
        const std::string shown =
            c.path.substr(0, 80) + "... (" + std::to_string(c.path.size()) + ")";
        EXPECT_EQ(platform::tooLongForSystem(c.path), c.tooLong) << shown;
        EXPECT_EQ(tooLongForSystem(platform::native::pathFromText(c.path)), c.tooLong) << shown;
        const MaybeFailure opened = platform::probeReadable(c.path);
        ASSERT_TRUE(opened) << shown;
        EXPECT_EQ(opened->description == "the path is too long for the system", c.tooLong)
            << shown << ": " << opened->description;
    }
}

} // namespace
} // namespace ptl
