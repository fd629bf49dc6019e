// SPDX-License-Identifier: GPL-3.0-or-later
// Deletions that fail inside a change: a file that must go but cannot (in
// use, read-only, refused by the folder's permissions) stops the
// installation, the undo or the putting back like a failed copy. The whole
// game folder, the kept sets in the program's folder included, is then as
// it was before, and the box names the file and the cause.
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"
#include "support/HeldFile.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using platform::FaultPoint;
using platform::ScopedFaults;

// A plane with files only the deletions match (P109E03.tpc, VCG_109E.dat,
// another plane's Load190A.dat), and skin 37, whose .3dz and Load file are
// names the game folder lacks: undoing it deletes them.
struct DeletionFixture : GameFolderFixture {
    explicit DeletionFixture(const EditionProfile& edition) : GameFolderFixture(edition)
    {
        state.programDir = platform::native::textFromPath(game / "Paintloupe");
        gameFile("P109E01.tpc", "own tpc 01");
        gameFile("P109E03.tpc", "own tpc 03");
        gameFile("VCG_109E.dat", "own vcg");
        gameFile("Load190A.dat", "other plane's load");
        storeFile("37_P109E01.tpc", "37 tpc 01");
        storeFile("37_P109E.3dz", "37 3dz, a new name");
        storeFile("37_Load109E.dat", "37 load, a new name");
    }
};

enum class Change { Installation, Undo, PuttingBack };

enum class Refusal {
    InUse,      // through the fault seam: the game holds the file
    ReadOnly,   // for real
    Permission, // through the fault seam: the folder refuses the move
#ifdef _WIN32
    HeldForReal, // a handle that shares nothing, as the running game holds it
#endif
};

struct DeletionCase {
    const char* label;
    const EditionProfile& edition;
    Change change;
    const char* file; // the game file that must go and cannot
    Refusal refusal;
};

std::string causeFor(const DeletionCase& row)
{
    const std::string file = std::string(row.file) + " in the game folder";
    switch (row.refusal) {
    case Refusal::ReadOnly:
        return file + " is read-only.";
    case Refusal::Permission:
        return file + " could not be deleted: Permission denied\nStart Paintloupe as "
                      "administrator, or keep the game in a folder of its own such as "
                      "C:\\Games\\EAW.";
    default:
        return file + " is in use by another program. Close the game and try again.";
    }
}

std::string notDone(Change change)
{
    switch (change) {
    case Change::Installation:
        return "Skin 37 was not installed.";
    case Change::Undo:
        return "The installation of skin 37 was not undone.";
    case Change::PuttingBack:
        break;
    }
    return "The plane's original skin was not put back.";
}

InstallOutcome carryOut(DeletionFixture& f, Change change)
{
    switch (change) {
    case Change::Installation:
        return f.install(37);
    case Change::Undo:
        return restoreKeptSet(f.state, f.profile, f.state.planeCode, RestoreChoice::Undo);
    case Change::PuttingBack:
        break;
    }
    return restoreKeptSet(f.state, f.profile, f.state.planeCode, RestoreChoice::Original);
}

// Arms a refusal through the seam, or holds the file; a held file is let go
// when the result goes. (A read-only file is made so before the snapshot.)
std::unique_ptr<HeldFile> refuse([[maybe_unused]] DeletionFixture& f, ScopedFaults& faults,
                                 const DeletionCase& row)
{
    switch (row.refusal) {
    case Refusal::InUse:
        faults.arm(FaultPoint::Rename, row.file, makeInUseFailure());
        faults.arm(FaultPoint::Delete, row.file, makeInUseFailure());
        break;
    case Refusal::Permission:
        faults.arm(FaultPoint::Rename, row.file, makeFailure(failure::permissionDenied));
        faults.arm(FaultPoint::Delete, row.file, makeFailure(failure::permissionDenied));
        break;
    case Refusal::ReadOnly:
        break;
#ifdef _WIN32
    case Refusal::HeldForReal:
        return std::make_unique<HeldFile>(f.game / row.file);
#endif
    }
    return nullptr;
}

const DeletionCase deletionCases[] = {
    // The installation deletes what the skin does not bring back.
    {"installation, vcg file in use", currentEdition, Change::Installation, "VCG_109E.dat",
     Refusal::InUse},
    {"installation, another plane's Load file in use", currentEdition, Change::Installation,
     "Load190A.dat", Refusal::InUse},
    {"installation, read-only .tpc that only a deletion matches", currentEdition,
     Change::Installation, "P109E03.tpc", Refusal::ReadOnly},
    {"installation, vcg file refused", currentEdition, Change::Installation, "VCG_109E.dat",
     Refusal::Permission},
    // The undo and the putting back delete the names the skin made.
    {"undo, Load file in use", currentEdition, Change::Undo, "Load109E.dat", Refusal::InUse},
    {"undo, read-only .3dz", currentEdition, Change::Undo, "P109E.3dz", Refusal::ReadOnly},
    {"undo, .3dz refused", currentEdition, Change::Undo, "P109E.3dz", Refusal::Permission},
    {"earlier edition's undo, .3dz in use", earlierEdition, Change::Undo, "P109E.3dz",
     Refusal::InUse},
    {"putting back, Load file in use", currentEdition, Change::PuttingBack, "Load109E.dat",
     Refusal::InUse},
    {"putting back, read-only Load file", currentEdition, Change::PuttingBack, "Load109E.dat",
     Refusal::ReadOnly},
    {"earlier edition's putting back, .3dz refused", earlierEdition, Change::PuttingBack,
     "P109E.3dz", Refusal::Permission},
#ifdef _WIN32
    {"installation, vcg file held open for real", currentEdition, Change::Installation,
     "VCG_109E.dat", Refusal::HeldForReal},
    {"undo, Load file held open for real", currentEdition, Change::Undo, "Load109E.dat",
     Refusal::HeldForReal},
    {"putting back, .3dz held open for real", earlierEdition, Change::PuttingBack, "P109E.3dz",
     Refusal::HeldForReal},
#endif
};

TEST(FailedDeletions, AFileThatCannotGoStopsTheChangeAndTheFolderIsAsBefore)
{
    for (const DeletionCase& row : deletionCases) {
        SCOPED_TRACE(row.label);
        DeletionFixture f(row.edition);
        if (row.change != Change::Installation) {
            ASSERT_FALSE(f.install(37).stopMessage);
        }
        if (row.refusal == Refusal::ReadOnly) {
            makeReadOnly(f.game / row.file);
        }
        const FolderSnapshot before = f.snapshot();
        InstallOutcome outcome;
        {
            ScopedFaults faults;
            const auto held = refuse(f, faults, row);
            outcome = carryOut(f, row.change);
        }

        ASSERT_TRUE(outcome.stopMessage) << "the change went through";
        EXPECT_EQ(*outcome.stopMessage, notDone(row.change) + "\n" + causeFor(row) +
                                            "\nThe game folder is as it was before.");
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));

        // Once the file may go, the same command goes through.
        fs::permissions(f.game / row.file, fs::perms::owner_write, fs::perm_options::add);
        const InstallOutcome again = carryOut(f, row.change);
        EXPECT_FALSE(again.stopMessage) << *again.stopMessage;
        EXPECT_FALSE(fs::exists(f.game / row.file));
    }
}

// A file of the plane in another letter case (where the file system holds
// both) goes once the new file is in place: one that cannot go stops the
// installation too, rather than standing beside the new file.
TEST(FailedDeletions, ATwinInAnotherLetterCaseThatCannotGoStopsTheInstallation)
{
    if (fileNamesIgnoreCase()) {
        GTEST_SKIP() << "this file system holds no letter-case twins";
    }
    for (const EditionProfile* edition : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(edition->messageTitle);
        DeletionFixture f(*edition);
        f.gameFile("p109e01.TPC", "own tpc 01, the twin");
        ScopedFaults faults;
        faults.arm(FaultPoint::Rename, "p109e01.TPC", makeInUseFailure());
        const FolderSnapshot before = f.snapshot();

        const InstallOutcome outcome = f.install(37);

        ASSERT_TRUE(outcome.stopMessage) << "the twin stayed beside the new file";
        EXPECT_EQ(*outcome.stopMessage,
                  "Skin 37 was not installed.\np109e01.TPC in the game folder is in use by "
                  "another program. Close the game and try again.\nThe game folder is as it "
                  "was before.");
        EXPECT_EQ(f.snapshot(), before);
    }
}

// A .3dz copy that fails is passed over, but the old file it was to replace
// must still go: when that file cannot go either, the installation stops.
TEST(FailedDeletions, AFailedCopyWhoseOldFileCannotGoStopsTheInstallation)
{
    DeletionFixture f(currentEdition);
    f.gameFile("P109E.3dz", "own 3dz");
    ScopedFaults faults;
    faults.arm(FaultPoint::OpenForRead, "37_P109E.3dz", makeFailure(failure::permissionDenied));
    faults.arm(FaultPoint::Rename, "P109E.3dz", makeInUseFailure());
    const FolderSnapshot before = f.snapshot();

    const InstallOutcome outcome = f.install(37);

    ASSERT_TRUE(outcome.stopMessage) << "the old .3dz stayed beside the new skin";
    EXPECT_EQ(*outcome.stopMessage,
              "Skin 37 was not installed.\n37_P109E.3dz could not be copied as P109E.3dz: "
              "Permission denied\nP109E.3dz in the game folder is in use by another program. "
              "Close the game and try again.\nThe game folder is as it was before.");
    EXPECT_EQ(f.snapshot(), before);
}

// A game file that a copy of the .3dz, Load or vcg group would replace, and
// that cannot be replaced (read-only, in use) or given the copy's letters,
// stops the installation as in the .tpc group: an old file left in place
// would make a mix of two skins.
struct ReplacedCase {
    const char* label;
    const EditionProfile& edition;
    const char* file;      // in the game folder, replaced by...
    const char* storeFile; // ...this store file of skin 37
    enum {
        ReadOnly,
        HeldAtTheReplace,
        HeldAtTheRename,
        RefusedAtTheRename,
#ifdef _WIN32
        HeldForReal, // a handle that shares nothing, as the running game holds it
#endif
    } refusal;
    const char* cause;
};

const ReplacedCase replacedCases[] = {
    {"read-only .3dz", currentEdition, "P109E.3dz", "37_P109E.3dz", ReplacedCase::ReadOnly,
     "P109E.3dz in the game folder is read-only."},
    {"read-only Load file", currentEdition, "Load109E.dat", "37_Load109E.dat",
     ReplacedCase::ReadOnly, "Load109E.dat in the game folder is read-only."},
    {"read-only vcg file", currentEdition, "VCG_109E.dat", "37_vcg_109E.dat",
     ReplacedCase::ReadOnly, "VCG_109E.dat in the game folder is read-only."},
    {"vcg file in use", currentEdition, "VCG_109E.dat", "37_vcg_109E.dat",
     ReplacedCase::HeldAtTheReplace,
     "VCG_109E.dat in the game folder is in use by another program. Close the game and try "
     "again."},
    {"earlier edition, read-only .3dz", earlierEdition, "P109E.3dz", "37_P109E.3dz",
     ReplacedCase::ReadOnly, "P109E.3dz in the game folder is read-only."},
    {"earlier edition, .3dz in use", earlierEdition, "P109E.3dz", "37_P109E.3dz",
     ReplacedCase::HeldAtTheReplace,
     "P109E.3dz in the game folder is in use by another program. Close the game and try "
     "again."},
    // Replaced in its own letters, the file cannot take the copy's.
    {".3dz in other letters held at the rename", currentEdition, "p109e.3DZ", "37_P109E.3dz",
     ReplacedCase::HeldAtTheRename,
     "p109e.3DZ in the game folder is in use by another program. Close the game and try "
     "again."},
    {"earlier edition, .3dz in other letters refused at the rename", earlierEdition, "p109e.3DZ",
     "37_P109E.3dz", ReplacedCase::RefusedAtTheRename,
     "p109e.3DZ in the game folder could not be renamed P109E.3dz: Permission denied\nStart "
     "Paintloupe as administrator, or keep the game in a folder of its own such as "
     "C:\\Games\\EAW."},
#ifdef _WIN32
    {"vcg file held open for real", currentEdition, "VCG_109E.dat", "37_vcg_109E.dat",
     ReplacedCase::HeldForReal,
     "VCG_109E.dat in the game folder is in use by another program. Close the game and try "
     "again."},
    {"earlier edition, .3dz held open for real", earlierEdition, "P109E.3dz", "37_P109E.3dz",
     ReplacedCase::HeldForReal,
     "P109E.3dz in the game folder is in use by another program. Close the game and try "
     "again."},
#endif
};

TEST(FailedDeletions, AFileTheSkinWouldReplaceThatCannotBeReplacedStopsTheInstallation)
{
    for (const ReplacedCase& row : replacedCases) {
        SCOPED_TRACE(row.label);
        DeletionFixture f(row.edition);
        f.gameFile(row.file, "own file the skin replaces");
        f.storeFile(row.storeFile, "37's file");
        if (row.refusal == ReplacedCase::ReadOnly) {
            makeReadOnly(f.game / row.file);
        }
        const FolderSnapshot before = f.snapshot();
        InstallOutcome outcome;
        {
            ScopedFaults faults;
            std::unique_ptr<HeldFile> held;
#ifdef _WIN32
            if (row.refusal == ReplacedCase::HeldForReal) {
                held = std::make_unique<HeldFile>(f.game / row.file);
            }
#endif
            if (row.refusal == ReplacedCase::HeldAtTheReplace) {
                faults.arm(FaultPoint::Replace, row.file, makeInUseFailure());
                faults.arm(FaultPoint::Rename, row.file, makeInUseFailure());
            } else if (row.refusal == ReplacedCase::HeldAtTheRename) {
                faults.arm(FaultPoint::Rename, row.file, makeInUseFailure());
            } else if (row.refusal == ReplacedCase::RefusedAtTheRename) {
                faults.arm(FaultPoint::Rename, row.file, makeFailure(failure::permissionDenied));
            }
            outcome = f.install(37);
        }

        ASSERT_TRUE(outcome.stopMessage) << "installed beside the old file";
        EXPECT_EQ(*outcome.stopMessage, std::string("Skin 37 was not installed.\n") + row.cause +
                                            "\nThe game folder is as it was before.");
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
    }
}

} // namespace
} // namespace ptl::test
