// SPDX-License-Identifier: GPL-3.0-or-later
// What an installation does with single files that are out of the ordinary:
// large or empty content, names that are not ASCII or not UTF-8, read-only
// files in the store, targets that are read-only or folders in another
// letter case, and copies after the .tpc group that fail half-way. Each case
// is one installation of skin 37, compared over the whole game folder.
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ptl::test {
namespace {

using platform::FaultPoint;
using platform::ScopedFaults;
using Files = std::vector<std::pair<std::string, std::string>>;

struct Fault {
    FaultPoint point;
    const char* pattern;
    int failure;
};

struct FileCase {
    const char* label;
    const EditionProfile& profile;
    Files storeFiles;
    Files gameFiles = {};
    // Made read-only before the installation: store files by their store name.
    std::vector<std::string> readOnlyStore = {};
    std::vector<std::string> readOnlyGame = {};
    std::vector<Fault> faults = {};
    // Empty: the installation goes through, and the game folder is the one
    // before less `gone`, with `come` written over it. Else the message names
    // this, and the game folder is as it was before.
    std::string stopNames = {};
    std::vector<std::string> gone = {};
    Files come = {};
    // A copy after the .tpc group that was passed over: the report names it.
    std::string skippedNames = {};
};

std::string largeContent()
{
    // Several times the copy's 64 KiB buffer and no whole number of them;
    // each 64 KiB differs from the others, so that one written twice, out
    // of order or not at all shows.
    std::string content;
    for (int i = 0; i < 300007; ++i) {
        content.push_back(static_cast<char>(((i * 31) >> 3) ^ (i / 65536)));
    }
    return content;
}

// Long contents by size and hash, so that a difference prints in a line.
FolderSnapshot shortened(FolderSnapshot snapshot)
{
    for (auto& [name, content] : snapshot) {
        if (content.size() > 100) {
            content = std::to_string(content.size()) + " bytes, hash " +
                      std::to_string(std::hash<std::string>{}(content));
        }
    }
    return snapshot;
}

TEST(InstallFileCases, EachFileEndsAsTheInstallationMustLeaveIt)
{
    const std::string large = largeContent();
    const FileCase cases[] = {
        {.label = "large and empty files are copied byte-exact",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", large}, {"37_P109E.3dz", ""}},
         .gameFiles = {{"P109E01.tpc", "old"}},
         .come = {{"P109E01.tpc", large}, {"P109E.3dz", ""}}},
        {.label = "names beyond ASCII keep their bytes",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_Zo\xc3\xab_M\xc3\xbcller.tpc", "umlauts"}},
         .come = {{"P109E01.tpc", "tpc"}, {"Zo\xc3\xab_M\xc3\xbcller.tpc", "umlauts"}}},
#ifndef _WIN32
        // Only a POSIX file system holds a name that is no UTF-8.
        {.label = "a name that is no UTF-8 keeps its bytes",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_\xff\xfe\x80.tpc", "bytes"}},
         .come = {{"P109E01.tpc", "tpc"}, {"\xff\xfe\x80.tpc", "bytes"}}},
#endif
        {.label = "read-only store files give writable copies and stay read-only",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_P109E.3dz", "3dz"}},
         .gameFiles = {{"P109E01.tpc", "old"}},
         .readOnlyStore = {"37_P109E01.tpc", "37_P109E.3dz"},
         .come = {{"P109E01.tpc", "tpc"}, {"P109E.3dz", "3dz"}}},
        {.label = "a folder that the deletion's pattern matches stays with what it holds",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}},
         .gameFiles = {{"P109E03.tpc", "old 3"}, {"P109E04.tpc/inside", "kept"}},
         .gone = {"P109E03.tpc"},
         .come = {{"P109E01.tpc", "tpc"}}},
        {.label = "read-only game .tpc in another letter case stops the installation",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_P109E02.tpc", "tpc 2"}},
         .gameFiles = {{"P109E02.TPC", "protected"}, {"P109E03.tpc", "old 3"}},
         .readOnlyGame = {"P109E02.TPC"},
         .stopNames = "P109E02.TPC in the game folder is read-only."},
        {.label = "a folder named like the target in another letter case stops it",
         .profile = earlierEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_P109E02.tpc", "tpc 2"}},
         .gameFiles = {{"P109E01.tpc", "old"}, {"p109e02.TPC/inside", "kept"}},
         .stopNames = "p109e02.TPC in the game folder is not a file."},
        // The earlier edition deletes nothing first: the old .3dz stands
        // until the new one replaces it.
        {.label = "a .3dz whose replacement fails stops the installation, the folder as before",
         .profile = earlierEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_P109E.3dz", "new 3dz"}},
         .gameFiles = {{"P109E.3dz", "old 3dz"}},
         .faults = {{FaultPoint::Replace, "P109E.3dz", failure::permissionDenied}},
         .stopNames = "P109E.3dz in the game folder could not be replaced"},
        {.label = "a .3dz whose source fails while read stays as it was, without a temporary file",
         .profile = earlierEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"}, {"37_P109E.3dz", "new 3dz"}},
         .gameFiles = {{"P109E.3dz", "old 3dz"}},
         .faults = {{FaultPoint::Read, "37_P109E.3dz", failure::deviceIo}},
         .come = {{"P109E01.tpc", "tpc"}},
         .skippedNames = "37_P109E.3dz"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameFolderFixture f(c.profile);
        for (const auto& [name, content] : c.storeFiles) {
            f.storeFile(name, content);
        }
        for (const auto& [name, content] : c.gameFiles) {
            f.gameFile(name, content);
        }
        for (const std::string& name : c.readOnlyStore) {
            makeReadOnly(f.store / platform::native::pathFromText(name));
        }
        for (const std::string& name : c.readOnlyGame) {
            makeReadOnly(f.game / platform::native::pathFromText(name));
        }
        FolderSnapshot expected = f.snapshot();
        ScopedFaults faults;
        for (const Fault& fault : c.faults) {
            faults.arm(fault.point, fault.pattern, makeFailure(fault.failure));
        }

        const InstallOutcome outcome = f.install(37);

        if (c.stopNames.empty()) {
            EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
            for (const std::string& name : c.gone) {
                expected.erase(name);
            }
            for (const auto& [name, content] : c.come) {
                expected[name] = content;
            }
        } else {
            ASSERT_TRUE(outcome.stopMessage);
            EXPECT_NE(outcome.stopMessage->find(c.stopNames), std::string::npos)
                << *outcome.stopMessage;
        }
        if (c.skippedNames.empty()) {
            EXPECT_EQ(outcome.skippedCopies, std::vector<std::string>{});
        } else {
            ASSERT_EQ(outcome.skippedCopies.size(), 1u);
            EXPECT_NE(outcome.skippedCopies[0].find(c.skippedNames), std::string::npos)
                << outcome.skippedCopies[0];
        }
        EXPECT_EQ(shortened(f.snapshot()), shortened(expected));
    }
}

// A copy of a read-only store file must not block the next installation.
TEST(InstallFileCases, ACopyOfAReadOnlyStoreFileIsReplacedByTheNextInstallation)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "skin 37");
    f.storeFile("38_P109E01.tpc", "skin 38");
    makeReadOnly(f.store / "37_P109E01.tpc");
    ASSERT_FALSE(f.install(37).stopMessage);
    FolderSnapshot expected = f.snapshot();

    const InstallOutcome outcome = f.install(38);

    EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
    expected["P109E01.tpc"] = "skin 38";
    EXPECT_EQ(f.snapshot(), expected);
}

} // namespace
} // namespace ptl::test
