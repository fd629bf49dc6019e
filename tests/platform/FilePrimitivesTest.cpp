// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's file primitives on their own: the files a pattern selects
// deleted one by one, and content copied to a temporary file that is renamed
// over its target (CopyByPrimitives.h). Read-only files survive, and a failed
// primitive leaves the old target as it was. The installation's own use of
// them is tested through installSelectedSkin (tests/install).
#include "platform/files/FileListing.h"
#include "platform/files/FolderIndex.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/NativeFiles.h"

#include "CopyByPrimitives.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Lists one level, with folders and dotted names included, so leftovers show up. The iterator's
// order is unspecified; sorting by bytes makes the result comparable and puts a leading dot first
// and capitals before small letters.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Takes away the write permission of owner, group and others and leaves the remaining permissions
// alone.
void makeReadOnly(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Zero stands for success, so results can be compared as plain numbers.
int number(const MaybeFailure& failed)
{
    return failed ? failed->number : 0;
}

// Every file of the folder that the pattern selects, deleted one by one:
// what each deletion gave, by name.
std::map<std::string, int> deleteSelected(const fs::path& folder, std::string_view pattern)
{
    std::map<std::string, int> results;
    for (const std::string& name : FolderIndex::ofFolder(folder).filesMatching(pattern)) {
        // A failure is recorded under the file's name and does not stop the loop.
        results[name] = number(native::removeFile(folder / native::pathFromText(name)));
    }
    return results;
}

// Each survivor misses for its own reason: P109E.3dz by its ending, P109F01.tpc by its letter,
// .P109E03.tpc by its leading dot, and P109E04.tpc because it is a folder although its name fits.
// The match ignores letter case, so p109e02.TPC goes.
TEST(DeleteByPattern, DeletesTheMatchingPlainFilesOnly)
{
    TempFolder temp;
    temp.write("game/P109E01.tpc", "");
    temp.write("game/p109e02.TPC", "");
    temp.write("game/P109E.3dz", "");
    temp.write("game/P109F01.tpc", "");
    temp.write("game/.P109E03.tpc", "");
    temp.makeFolder("game/P109E04.tpc");

    EXPECT_EQ(deleteSelected(temp.path() / "game", "P109E*.tpc"),
              (std::map<std::string, int>{{"P109E01.tpc", 0}, {"p109e02.TPC", 0}}));
    EXPECT_EQ(
        namesIn(temp.path() / "game"),
        (std::vector<std::string>{".P109E03.tpc", "P109E.3dz", "P109E04.tpc", "P109F01.tpc"}));
}

// A missing folder is no failure at this level: its index reports that it does not exist and
// matches no names, so nothing is attempted.
TEST(DeleteByPattern, NothingMatchedAndMissingFolderDeleteNothing)
{
    TempFolder temp;
    temp.write("game/P109F01.tpc", "");
    temp.makeFolder("game/P109E01.tpc");

    EXPECT_EQ(deleteSelected(temp.path() / "game", "P109E*.tpc"), (std::map<std::string, int>{}));
    EXPECT_FALSE(FolderIndex::ofFolder(temp.path() / "nogame").exists());
    EXPECT_EQ(deleteSelected(temp.path() / "nogame", "P109E*.tpc"), (std::map<std::string, int>{}));
    // A folder of a matching name is no file to delete, asked by name either.
    EXPECT_EQ(number(native::removeFile(temp.path() / "game" / "P109E01.tpc")),
              failure::pathFileAccess);
    EXPECT_EQ(number(native::removeFile(temp.path() / "game" / "P109E09.tpc")),
              failure::fileNotFound);
    EXPECT_EQ(namesIn(temp.path() / "game"),
              (std::vector<std::string>{"P109E01.tpc", "P109F01.tpc"}));
}

// Two refusals are told apart by number: the genuine read-only file gives pathFileAccess, the
// injected fault permissionDenied. The files around them must still be deleted.
TEST(DeleteByPattern, FilesThatCannotBeDeletedStayAndTheOthersGo)
{
    TempFolder temp;
    temp.write("game/Load109E.dat", "");
    makeReadOnly(temp.write("game/Load190A.dat", "protected"));
    temp.write("game/LoadSpit.dat", "");
    temp.write("game/Loadhurr.dat", "");

    {
        // The inner block ends the faults, so the checks after it meet the real file system.
        ScopedFaults faults;
        // The pattern is in small letters and still hits LoadSpit.dat, as fault names are matched
        // without regard to case.
        faults.arm(FaultPoint::Delete, "loadspit.dat", makeFailure(failure::permissionDenied));
        EXPECT_EQ(deleteSelected(temp.path() / "game", "Load*.dat"),
                  (std::map<std::string, int>{{"Load109E.dat", 0},
                                              {"Load190A.dat", failure::pathFileAccess},
                                              {"Loadhurr.dat", 0},
                                              {"LoadSpit.dat", failure::permissionDenied}}));
    }
    EXPECT_EQ(namesIn(temp.path() / "game"),
              (std::vector<std::string>{"Load190A.dat", "LoadSpit.dat"}));
    // The read-only file survives even for root.
    EXPECT_EQ(number(native::removeFile(temp.path() / "game" / "Load190A.dat")),
              failure::pathFileAccess);
    EXPECT_EQ(temp.read("game/Load190A.dat"), "protected");
}

// Each test starts with one skin file in the store and an empty game folder. The temporary file
// lies in the game folder beside its target, because a rename replaces in one step only within one
// file system; there game() also reveals it if it is left behind.
class CopyByPrimitives : public ::testing::Test {
protected:
    CopyByPrimitives()
    {
        temp.write("store/37_P109E01.tpc", "new skin");
        temp.makeFolder("game");
    }
    MaybeFailure copy(const std::string& storeName, const std::string& targetName)
    {
        return test::copyByPrimitives(temp.path() / "store" / native::pathFromText(storeName),
                                      temp.path() / "game" / ".ptl-1.tmp",
                                      temp.path() / "game" / native::pathFromText(targetName));
    }
    std::vector<std::string> game() const { return namesIn(temp.path() / "game"); }

    TempFolder temp;
};

// The second copy goes over an existing target. One name in the listing shows that the old file
// was replaced and the temporary file is gone.
TEST_F(CopyByPrimitives, WritesANewTargetAndReplacesAnOldOne)
{
    EXPECT_EQ(number(copy("37_P109E01.tpc", "P109E01.tpc")), 0);
    EXPECT_EQ(game(), std::vector<std::string>{"P109E01.tpc"});
    EXPECT_EQ(temp.read("game/P109E01.tpc"), "new skin");

    temp.write("store/38_P109E01.tpc", "other skin");
    EXPECT_EQ(number(copy("38_P109E01.tpc", "P109E01.tpc")), 0);
    EXPECT_EQ(game(), std::vector<std::string>{"P109E01.tpc"});
    EXPECT_EQ(temp.read("game/P109E01.tpc"), "other skin");
}

TEST_F(CopyByPrimitives, CopiesLargeAndOddContentByteExact)
{
    std::string content;
    for (int i = 0; i < 200000; ++i) {
        // Gives 0, 3, 7, 11 and so on. As 31 shares no factor with 2048, every 2048 steps produce
        // each byte value eight times, zero and line ends included, so a copy that treated the
        // content as text would be noticed.
        content.push_back(static_cast<char>((i * 31) >> 3));
    }
    temp.write("store/37_big.3dz", content);
    temp.write("store/37_empty.3dz", "");
    EXPECT_EQ(number(copy("37_big.3dz", "big.3dz")), 0);
    EXPECT_EQ(number(copy("37_empty.3dz", "empty.3dz")), 0);
    EXPECT_EQ(temp.read("game/big.3dz"), content);
    // An empty source must still create its target; the content check alone is not relied on for
    // that.
    EXPECT_TRUE(fs::exists(temp.path() / "game" / "empty.3dz"));
    EXPECT_EQ(temp.read("game/empty.3dz"), "");
}

// On POSIX systems a rename needs write permission on the folder, not on the file it replaces. The
// refusal therefore has to come from the primitive itself, for either spelling of the ending.
TEST_F(CopyByPrimitives, ReadOnlyTargetFailsAndStaysIntact)
{
    for (const char* existing : {"P109E01.tpc", "P109E01.TPC"}) {
        SCOPED_TRACE(existing);
        const fs::path old = temp.write(std::string("game/") + existing, "protected");
        makeReadOnly(old);

        EXPECT_EQ(number(copy("37_P109E01.tpc", existing)), failure::pathFileAccess);
        EXPECT_TRUE(native::isReadOnly(old));
        EXPECT_EQ(game(), std::vector<std::string>{existing});
        EXPECT_EQ(temp.read(std::string("game/") + existing), "protected");
        // Write permission comes back first, since Windows can refuse to delete a read-only file.
        // The folder must be empty again before the next spelling, whose listing allows one name
        // only.
        fs::permissions(old, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(old);
    }
}

// The folder holds a file, so a replacement that cleared the folder away would lose visible
// content.
TEST_F(CopyByPrimitives, FolderOfTheTargetNameFails)
{
    temp.write("game/p109e01.tpc/inside", "kept");
    EXPECT_EQ(number(copy("37_P109E01.tpc", "p109e01.tpc")), failure::pathFileAccess);
    EXPECT_EQ(game(), std::vector<std::string>{"p109e01.tpc"});
    EXPECT_EQ(temp.read("game/p109e01.tpc/inside"), "kept");
}

TEST_F(CopyByPrimitives, FailedStepLeavesOldTargetAndNoTemporaryFile)
{
    temp.write("game/P109E01.tpc", "old skin");
    temp.write("game/p109e02.tpc", "old skin 2");
    temp.write("store/37_P109E02.tpc", "new skin 2");
    // One row for each step that can fail. The patterns name different files: the write fault
    // takes any name, the replace fault fits both targets, and the two reading faults fit the
    // store files. Only OpenForRead fails before the temporary file exists; the other three must
    // remove it.
    const struct {
        FaultPoint point;
        const char* pattern;
        int failure;
    } faults[] = {
        {FaultPoint::Write, "*", failure::diskFull},
        {FaultPoint::Replace, "P109E0*.tpc", failure::permissionDenied},
        {FaultPoint::OpenForRead, "37_*", failure::permissionDenied},
        {FaultPoint::Read, "37_*", failure::deviceIo},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.pattern);
        // Armed anew for each row and gone at its end, so one fault cannot hide the next.
        ScopedFaults armed;
        armed.arm(fault.point, fault.pattern, makeFailure(fault.failure));
        EXPECT_EQ(number(copy("37_P109E01.tpc", "P109E01.tpc")), fault.failure);
        // The same fault against a target in small letters, which P109E0*.tpc must hit too.
        EXPECT_EQ(number(copy("37_P109E02.tpc", "p109e02.tpc")), fault.failure);
        EXPECT_EQ(game(), (std::vector<std::string>{"P109E01.tpc", "p109e02.tpc"}));
        EXPECT_EQ(temp.read("game/P109E01.tpc"), "old skin");
        EXPECT_EQ(temp.read("game/p109e02.tpc"), "old skin 2");
    }
}

TEST_F(CopyByPrimitives, MissingOrUnreadableSourceOrMissingFolderFails)
{
    temp.makeFolder("store/37_folder.tpc");
    EXPECT_EQ(number(copy("37_P109E09.tpc", "P109E09.tpc")), failure::fileNotFound);
    EXPECT_EQ(number(copy("37_folder.tpc", "folder.tpc")), failure::pathFileAccess);
    // The source is fine here, but the temporary file cannot be created. Any failure will do; the
    // last check shows that the missing folder was not made on the way.
    EXPECT_TRUE(test::copyByPrimitives(temp.path() / "store" / "37_P109E01.tpc",
                                       temp.path() / "nogame" / ".ptl-1.tmp",
                                       temp.path() / "nogame" / "P109E01.tpc"));
    EXPECT_EQ(game(), std::vector<std::string>{});
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"game", "store"}));
}

// Only content is copied, into a newly created file, so the source's read-only state does not
// carry over. If it did, the next skin could not replace this file.
TEST_F(CopyByPrimitives, CopyOfAReadOnlySourceIsWritable)
{
    makeReadOnly(temp.path() / "store" / "37_P109E01.tpc");
    ASSERT_EQ(number(copy("37_P109E01.tpc", "P109E01.tpc")), 0);
    EXPECT_FALSE(native::isReadOnly(temp.path() / "game" / "P109E01.tpc"));
    // A later copy must be able to replace it.
    temp.write("store/38_P109E01.tpc", "next");
    EXPECT_EQ(number(copy("38_P109E01.tpc", "P109E01.tpc")), 0);
    EXPECT_EQ(temp.read("game/P109E01.tpc"), "next");
}

#ifndef _WIN32
TEST_F(CopyByPrimitives, ListedOddNamesCopyByteExactIntoTheTargetFolder)
{
    // Accented UTF-8, bytes that are not valid UTF-8, and backslashes. Outside Windows a backslash
    // is an ordinary character in a file name, so the third is a single name and must not climb
    // out of the game folder.
    const std::vector<std::string> names = {
        "37_Zo\xc3\xab.tpc",
        "37_\xff\xfe\x80.tpc",
        "37_..\\..\\evil.tpc",
    };
    for (const std::string& name : names) {
        temp.write("store/" + name, "content of " + name);
    }
    FileListing listing;
    std::vector<std::string> copied;
    // The listing takes a pattern with backslash separators and signals its end with an empty
    // name.
    for (std::string name = listing.first(temp.text() + "\\store\\37_*.tpc"); !name.empty();
         name = listing.next()) {
        // Drops the three characters of "37_", which leaves the name in the game folder.
        const std::string target = name.substr(3);
        // The fixture's own store file matches the pattern as well but is not one of the odd
        // names.
        if (target == "P109E01.tpc") {
            continue;
        }
        EXPECT_EQ(number(copy(name, target)), 0) << name;
        EXPECT_EQ(temp.read("game/" + target), "content of " + name);
        copied.push_back(target);
    }
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(game(), copied);
    // Without this count, a listing that skipped a name would pass, since copied and the folder
    // would still agree.
    EXPECT_EQ(copied.size(), names.size());
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"game", "store"}));
}

// Creating the temporary file already needs write permission on the folder, so the copy ends
// there. Root is not held back by the permission, hence the skip.
TEST_F(CopyByPrimitives, TargetFolderWithoutWritePermissionFailsUnlessRoot)
{
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "root writes into a folder without write permission";
    }
    fs::permissions(temp.path() / "game", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(number(copy("37_P109E01.tpc", "P109E01.tpc")), failure::permissionDenied);
    fs::permissions(temp.path() / "game", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(game(), std::vector<std::string>{});
}
#endif

} // namespace
} // namespace ptl::platform
