// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and reading text files: a missing file is told apart from every
// other failure, and faults root never feels come from the injection seam.
#include "platform/files/TextFile.h"
#include "platform/files/FolderIndex.h"
#include "platform/os/FaultInjection.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Any negative value from get() ends the loop, so the returned text alone does not tell a finished
// file from a read that failed halfway; callers ask failure() or compare the whole content.
std::string readAll(TextFile& file)
{
    std::string content;
    for (int c = file.get(); c >= 0; c = file.get()) {
        content.push_back(static_cast<char>(c));
    }
    return content;
}

// Folds the result of open() into one int, with 0 for success, so that a table of cases can hold
// successes and failures in the same column.
int openNumber(TextFile& file, const std::string& pathText)
{
    const MaybeFailure failed = file.open(pathText);
    return failed ? failed->number : 0;
}

TEST(TextFile, ReadsEveryByteAcrossBufferBoundaries)
{
    TempFolder temp;
    std::string content;
    for (int i = 0; i < 10000; ++i) {
        // 7 shares no factor with 256, so each run of 256 steps yields every byte value once,
        // among them NUL, CR, LF and 0xFF. A reader that translated line ends or took 0xFF for a
        // negative end mark would fail the comparison below.
        content.push_back(static_cast<char>((i * 7) & 0xff));
    }
    temp.write("big.DAT", content);

    TextFile file;
    // The file was written as big.DAT: open() has to accept a backslash and another letter case on
    // each platform. An empty result means success, hence ASSERT_FALSE.
    ASSERT_FALSE(file.open(temp.text() + "\\big.dat"));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(readAll(file), content);
    EXPECT_EQ(file.get(), TextFile::endOfData);
    EXPECT_FALSE(file.failure());
    file.close();
    EXPECT_FALSE(file.isOpen());
    // A closed file answers readFailed, not endOfData, so reading without an open file cannot pass
    // for an empty file.
    EXPECT_EQ(file.get(), TextFile::readFailed);
}

TEST(TextFile, OpenFailuresTellMissingFromTheRest)
{
    TempFolder temp;
    temp.write("store/1.dat", "a,b");
    temp.makeFolder("store/2.dat");

    // A missing name in an existing folder is fileNotFound. A missing folder, or a file standing
    // where a folder should be, is pathNotFound. A folder standing where the file should be
    // exists, so it is pathFileAccess.
    const struct {
        const char* relative;
        int expected;
    } cases[] = {
        {"\\store\\1.dat", 0},
        {"\\store\\3.dat", failure::fileNotFound},
        {"\\missing\\3.dat", failure::pathNotFound},
        {"\\store\\1.dat\\3.dat", failure::pathNotFound},
        {"\\store\\2.dat", failure::pathFileAccess},
    };
    // One object serves all the cases, so the failing opens follow a successful one with no
    // close() between them.
    TextFile file;
    for (const auto& c : cases) {
        EXPECT_EQ(openNumber(file, temp.text() + c.relative), c.expected) << c.relative;
    }
}

TEST(TextFile, OpensThroughAFolderIndex)
{
    TempFolder temp;
    temp.write("store/12.DAT", "twelve");
    temp.makeFolder("store/13.dat");

    // The trailing backslash is deliberate input: the later indexes are built without one, and
    // both spellings must lead to the folder.
    const FolderIndex index = FolderIndex::of(temp.text() + "\\store\\");
    TextFile file;
    ASSERT_FALSE(file.open(index, "12.dat"));
    EXPECT_EQ(readAll(file), "twelve");
    EXPECT_EQ(file.open(index, "14.dat")->number, failure::fileNotFound);
    // The earlier open of 12.dat succeeded and was never closed, so a failed open must also let go
    // of the file held before it.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.open(index, "13.dat")->number, failure::pathFileAccess);
    EXPECT_EQ(file.open(FolderIndex::of(temp.text() + "\\none"), "12.dat")->number,
              failure::pathNotFound);

    // The index is one listing: a file removed after it is missing at the open.
    fs::remove(temp.path() / "store" / "12.DAT");
    EXPECT_EQ(file.open(index, "12.dat")->number, failure::fileNotFound);
    ScopedFaults faults;
    // Written before the second listing is made, because the first index would not know the name
    // and would report it missing before the fault could act.
    temp.write("store/15.dat", "x");
    const FolderIndex later = FolderIndex::of(temp.text() + "\\store");
    faults.arm(FaultPoint::OpenForRead, "15.DAT", makeFailure(failure::fileAlreadyOpen));
    EXPECT_EQ(file.open(later, "15.dat")->number, failure::fileAlreadyOpen);
}

#ifndef _WIN32
TEST(TextFile, FolderThatCannotBeListedStillOpensExactNames)
{
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "root lists a folder without read permission";
    }
    TempFolder temp;
    temp.write("store/12.dat", "twelve");
    // Only the read bit goes. The search bit stays, so the system refuses to list the folder but
    // still opens a file in it by its exact name.
    fs::permissions(temp.path() / "store", fs::perms::owner_read, fs::perm_options::remove);
    const FolderIndex index = FolderIndex::of(temp.text() + "\\store");
    EXPECT_TRUE(index.exists());
    EXPECT_FALSE(index.listed());
    TextFile file;
    ASSERT_FALSE(file.open(index, "12.dat"));
    EXPECT_EQ(readAll(file), "twelve");
    // With no listing to consult, the missing file has to be recognised from the failed open
    // itself.
    EXPECT_EQ(file.open(index, "13.dat")->number, failure::fileNotFound);
    // The folder must be listable again before its contents can be removed.
    fs::permissions(temp.path() / "store", fs::perms::owner_read, fs::perm_options::add);
}
#endif

#ifndef _WIN32
TEST(TextFile, FifoIsRefusedInsteadOfBlocking)
{
    TempFolder temp;
    const fs::path fifo = temp.path() / "7.dat";
    // Opening a FIFO for reading normally waits for a writer. None exists here, so an open that
    // did not refuse it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TextFile file;
    EXPECT_EQ(openNumber(file, temp.text() + "\\7.dat"), failure::pathFileAccess);
}

TEST(TextFile, FileWithoutReadPermissionIsNotMissing)
{
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "root reads files without read permission; the injected fault covers it";
    }
    TempFolder temp;
    const fs::path locked = temp.write("locked.dat", "x");
    fs::permissions(locked, fs::perms::none);
    TextFile file;
    EXPECT_EQ(openNumber(file, temp.text() + "\\locked.dat"), failure::permissionDenied);
    // The other letter case makes the probe find the file's real name first; the refusal must
    // still come out as permissionDenied, not as a missing file.
    EXPECT_EQ(probeReadable(temp.text() + "\\LOCKED.DAT")->number, failure::permissionDenied);
}
#endif

TEST(TextFile, InjectedFaultsHitOnlyTheNamesArmed)
{
    TempFolder temp;
    temp.write("7.dat", "seven");
    temp.write("8.dat", "eight");

    TextFile file;
    {
        ScopedFaults faults;
        faults.arm(FaultPoint::OpenForRead, "7.DAT", makeFailure(failure::permissionDenied));
        // A Read fault leaves the open alone: 8.dat opens with 0 below and fails at its first
        // get().
        faults.arm(FaultPoint::Read, "8.dat", makeFailure(failure::deviceIo));

        EXPECT_EQ(openNumber(file, temp.text() + "\\7.dat"), failure::permissionDenied);
        EXPECT_EQ(probeReadable(temp.text() + "\\7.dat")->number, failure::permissionDenied);
        ASSERT_EQ(openNumber(file, temp.text() + "\\8.dat"), 0);
        EXPECT_EQ(file.get(), TextFile::readFailed);
        ASSERT_TRUE(file.failure());
        EXPECT_EQ(file.failure()->number, failure::deviceIo);
        // The failure sticks: a second get() must not carry on past the error.
        EXPECT_EQ(file.get(), TextFile::readFailed);
    }
    // Disarmed with the scope.
    ASSERT_EQ(openNumber(file, temp.text() + "\\7.dat"), 0);
    EXPECT_EQ(readAll(file), "seven");
    // Reopening 8.dat in the same object has to clear the deviceIo failure left from the armed
    // scope, which the last check confirms.
    ASSERT_EQ(openNumber(file, temp.text() + "\\8.dat"), 0);
    EXPECT_EQ(readAll(file), "eight");
    EXPECT_FALSE(file.failure());
}

} // namespace
} // namespace ptl::platform
