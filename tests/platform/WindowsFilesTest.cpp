// SPDX-License-Identifier: GPL-3.0-or-later
// File behaviour that rests on Windows' own rules: short names, letter case,
// attributes, share modes, wide-character names. In the Windows build these
// run natively under wine; on POSIX the same expectations hold through the
// platform layer's own rules, and each case says where the cause differs.
#include "CopyByPrimitives.h"
#include "platform/files/FileListing.h"
#include "platform/files/PathResolution.h"
#include "platform/files/TextFile.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/NativeFiles.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;
using test::copyByPrimitives;
using test::GameFolderBuilder;
using test::onWindows;
using test::TempFolder;

// A path text the way the program builds one: the folder and names joined
// with '\'.
std::string joined(const TempFolder& folder, std::string_view relative)
{
    return folder.text() + "\\" + std::string(relative);
}

// Every name in a folder, so a test can tell that nothing was left behind.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(native::textFromName(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readAll(const std::string& pathText)
{
    TextFile file;
    if (file.open(pathText)) {
        return "<cannot open>";
    }
    std::string content;
    for (int c = file.get(); c >= 0; c = file.get()) {
        content += static_cast<char>(c);
    }
    return content;
}

// Windows: the read-only attribute. POSIX: no write permission, which the
// platform layer treats the same way (for root too).
void makeReadOnly(const fs::path& path)
{
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#endif
}

// A file in use by another program. Windows: a second handle that shares
// nothing, so opening, deleting and replacing the file all fail for real.
// POSIX has no share modes; there the fault seam gives the same refusals.
class FileInUse {
public:
    explicit FileInUse(const fs::path& path)
    {
#ifdef _WIN32
        handle_ = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
#else
        std::string name = native::textFromName(path.filename());
        for (FaultPoint point :
             {FaultPoint::OpenForRead, FaultPoint::Delete, FaultPoint::Replace}) {
            faults_.arm(point, name, makeFailure(failure::permissionDenied));
        }
#endif
    }
    ~FileInUse()
    {
        release();
    }
    FileInUse(const FileInUse&) = delete;
    FileInUse& operator=(const FileInUse&) = delete;

    void release()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
#else
        disarmAllFaults();
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    ScopedFaults faults_;
#endif
};

// The game folder's layout, with the skin store under its long name.
class GameFolderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = builder.storeFolder();
        builder.rawDescriptor(37, "\"Bf 109E Galland\",109E,\"JG 26\"\r\n");
        builder.skinFile(37, "P109E01.TPC", "new skin");
        builder.storeFile("NoPic.jpg", "picture");
    }

    // The skin's file as the installation finds it: through the store's
    // short name.
    fs::path skinSource() const
    {
        return resolveExisting(joined(game, "Addons\\Flugze~1\\37_P109E01.TPC"))
            .value_or(fs::path());
    }
    // Where a copy writes its new content first.
    fs::path temporary() const { return game.path() / ".ptl-1.tmp"; }

    TempFolder game;
    GameFolderBuilder builder{game};
    fs::path store;
};

// Wine hashes its short names and Windows volumes often have none, so the
// native lookup of "Flugze~1" cannot be relied on: the resolver's own
// fallback must find the folder. (Where the volume has real short names,
// both agree.)
TEST_F(GameFolderFiles, SkinStoreIsFoundByItsShortNameInAnyLetterCase)
{
    struct Case {
        const char* spelling;
        const char* storedName;
    };
    for (const Case& c :
         {Case{"Addons\\Flugze~1\\37.dat", "37.dat"}, Case{"ADDONS\\FLUGZE~1\\37.DAT", "37.dat"},
          Case{"addons\\flugze~1\\37.Dat", "37.dat"}, Case{"Addons\\Flugzeuge\\37.dat", "37.dat"},
          Case{"aDDONS\\fLUGZEUGE\\nopic.JPG", "NoPic.jpg"}}) {
        SCOPED_TRACE(c.spelling);
        std::optional<fs::path> resolved = resolveExisting(joined(game, c.spelling));
        ASSERT_TRUE(resolved.has_value());
        EXPECT_TRUE(fs::equivalent(*resolved, store / c.storedName));
    }
    EXPECT_EQ(readAll(joined(game, "Addons\\Flugze~1\\37.dat")),
              "\"Bf 109E Galland\",109E,\"JG 26\"\r\n");

    FileListing listing;
    EXPECT_EQ(listing.first(joined(game, "Addons\\Flugze~1\\37_*.tpc")), "37_P109E01.TPC");
    EXPECT_EQ(listing.next(), "");
}

TEST_F(GameFolderFiles, FileInUseIsNeitherReplacedNorDeleted)
{
    fs::path target = game.write("P109E01.TPC", "old skin");
    fs::path other = game.write("P109E02.TPC", "second skin");
    FileInUse inUse(target);

    MaybeFailure replaceable = native::checkReplaceable(target);
    ASSERT_TRUE(replaceable.has_value());
    EXPECT_EQ(replaceable->number, failure::permissionDenied);
    MaybeFailure copied = copyByPrimitives(skinSource(), temporary(), target);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->number, failure::permissionDenied);

    TextFile file;
    MaybeFailure opened = file.open(joined(game, "P109E01.TPC"));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->number, failure::permissionDenied) << "it exists; it is only in use";

    MaybeFailure deleted = native::removeFile(target);
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->number, failure::permissionDenied);
    EXPECT_FALSE(native::removeFile(other));

    inUse.release();
    EXPECT_EQ(namesIn(game.path()), (std::vector<std::string>{"Addons", "P109E01.TPC"}))
        << "the file in use stays, the other one is gone, nothing temporary is left";
    EXPECT_EQ(game.read("P109E01.TPC"), "old skin");

    // Once the other program lets go, the same copy goes through.
    EXPECT_FALSE(native::checkReplaceable(target));
    EXPECT_FALSE(copyByPrimitives(skinSource(), temporary(), target));
    EXPECT_EQ(game.read("P109E01.TPC"), "new skin");
}

TEST_F(GameFolderFiles, ReadOnlyFileIsNeitherReplacedNorDeleted)
{
    fs::path target = game.write("P109E01.TPC", "old skin");
    fs::path other = game.write("P109E02.TPC", "second skin");
    makeReadOnly(target);

    EXPECT_TRUE(native::isReadOnly(target));
    MaybeFailure copied = copyByPrimitives(skinSource(), temporary(), target);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->number, failure::pathFileAccess);
    EXPECT_EQ(game.read("P109E01.TPC"), "old skin");

    MaybeFailure deleted = native::removeFile(target);
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->number, failure::pathFileAccess);
    EXPECT_FALSE(native::removeFile(other));

    EXPECT_EQ(namesIn(game.path()), (std::vector<std::string>{"Addons", "P109E01.TPC"}));
    EXPECT_EQ(game.read("P109E01.TPC"), "old skin");
    // A read-only file is still a file to read.
    EXPECT_EQ(readAll(joined(game, "P109E01.TPC")), "old skin");
}

// Windows hides by attribute (hidden or system), POSIX by a leading dot.
// Wine marks dot files hidden too, but Windows does not, so each platform
// is given its own kind of hidden file.
TEST_F(GameFolderFiles, HiddenFilesAreNotListed)
{
    std::vector<std::string> hiddenNames;
#ifdef _WIN32
    for (DWORD attribute : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
        std::string name = attribute == FILE_ATTRIBUTE_HIDDEN ? "38.dat" : "39.dat";
        fs::path path = builder.storeFile(name, "1,109E,x,y");
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attribute));
        if ((::GetFileAttributesW(path.c_str()) & attribute) == 0) {
            GTEST_SKIP() << "this file system keeps no DOS attributes";
        }
        hiddenNames.push_back(name);
    }
#else
    builder.storeFile(".38.dat", "1,109E,x,y");
    hiddenNames.push_back(".38.dat");
#endif
    makeReadOnly(builder.rawDescriptor(40, "1,109E,x,y"));

    FileListing listing;
    std::vector<std::string> listed;
    for (std::string name = listing.first(joined(game, "Addons\\Flugze~1\\*.dat")); !name.empty();
         name = listing.next()) {
        listed.push_back(name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"37.dat", "40.dat"}))
        << "hidden files are left out, read-only ones are not";
}

// A folder made hidden carries the attribute from the start (Explorer shows
// dot names); names without a dot are used, since wine reports every dot
// name as hidden whatever its attributes.
TEST(WindowsFiles, AHiddenPrivateFolderGetsTheHiddenAttributeAtOnce)
{
    TempFolder folder;
    const fs::path hidden = folder.path() / "undo-hidden";
    const fs::path shown = folder.path() / "undo-shown";
    ASSERT_FALSE(native::makePrivateFolder(hidden, native::FolderVisibility::Hidden));
    ASSERT_FALSE(native::makePrivateFolder(shown));
    EXPECT_TRUE(fs::is_directory(hidden));
#ifdef _WIN32
    EXPECT_NE(::GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(::GetFileAttributesW(shown.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#endif
    // Hidden or not, it is an ordinary folder to remove.
    EXPECT_FALSE(native::removeEmptyFolder(hidden));
    EXPECT_FALSE(fs::exists(hidden));
}

TEST(WindowsFiles, NonAsciiNamesAreListedAndCopiedExactly)
{
    TempFolder game;
    // "37_Müller_Ärmel.tpc" and "Müller_Ärmel.tpc" in UTF-8.
    const std::string storeName = "37_M\xC3\xBCller_\xC3\x84rmel.tpc";
    const std::string targetName = "M\xC3\xBCller_\xC3\x84rmel.tpc";
    GameFolderBuilder(game).storeFile(storeName, "skin");

    FileListing listing;
    ASSERT_EQ(listing.first(joined(game, "Addons\\Flugze~1\\37_*.tpc")), storeName);
    const std::optional<fs::path> source =
        resolveExisting(joined(game, "Addons\\Flugze~1\\" + storeName));
    ASSERT_TRUE(source.has_value());
    ASSERT_FALSE(test::copyByPrimitives(*source, game.path() / ".ptl-1.tmp",
                                        game.path() / native::pathFromText(targetName)));
#ifdef _WIN32
    // The name on disk is the wide form of the text, not the text's bytes
    // read in some code page.
    EXPECT_TRUE(fs::exists(game.path() / L"M\u00FCller_\u00C4rmel.tpc"));
#endif
    EXPECT_EQ(game.read(targetName), "skin");
}

TEST(WindowsFiles, CurrentDirectoryIsTheFullPathInNativeNotation)
{
    TempFolder folder;
    fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    std::string current = currentDirectory();
    fs::current_path(previous);

    EXPECT_EQ(current, folder.text());
    if (onWindows()) {
        // A drive letter and backslashes only: the game folder is derived
        // from this text by its last '\'.
        ASSERT_GE(current.size(), 3u);
        EXPECT_EQ(current.substr(1, 2), ":\\");
        EXPECT_EQ(current.find('/'), std::string::npos);
    }
}

TEST(WindowsFiles, PathTextsSurviveTheRoundTrip)
{
    for (const std::string& text :
         {std::string("C:\\EAW\\Addons\\Flugzeuge\\37.dat"), std::string("M\xC3\xBCller"),
          std::string("\xE7\x8C\xAB"), std::string("\xF0\x9F\x9B\xA9"), std::string(""),
          // A lone surrogate, which a Windows name may hold, in its three-byte form.
          std::string("a\xED\xA0\x80")}) {
        EXPECT_EQ(native::textFromPath(native::pathFromText(text)), text);
    }
#ifdef _WIN32
    // A byte that is no UTF-8 cannot be part of a Windows name; it becomes
    // U+FFFD, so such a text finds nothing instead of some other file.
    EXPECT_EQ(native::pathFromText("a\xFF"
                                   "b")
                  .native(),
              L"a\uFFFDb");
    EXPECT_EQ(native::pathFromText("\xC3").native(), L"\uFFFD");
    EXPECT_EQ(native::pathFromText("\xE0\x80\xAF").native(), L"\uFFFD\uFFFD\uFFFD")
        << "an overlong form is not decoded";
    EXPECT_EQ(native::pathFromText("\xED\xB0\x80").native(), std::wstring(1, wchar_t(0xDC00)));
#endif
}

} // namespace
} // namespace ptl::platform
