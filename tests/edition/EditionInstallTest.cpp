// SPDX-License-Identifier: GPL-3.0-or-later
// Copies that fail after the .tpc group, in both editions: passed over,
// the rest installed, and every failed one named in the closing report.
#include "edition/Editions.h"
#include "install/GameFolderFixture.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

using platform::FaultPoint;
using platform::ScopedFaults;

TEST(EditionInstall, FailedCopiesAfterTheTpcGroupAreReportedInBothEditions)
{
    struct Row {
        const EditionProfile* profile;
        std::vector<std::string> reportNames; // the store files the report names
        FolderSnapshot expected;
    };
    const Row rows[] = {
        {&currentEdition,
         {"37_P109E.3dz", "37_Load109E.dat"},
         {{"eaw.ini", "[eaw]\n"}, {"P109E01.tpc", "new tpc"}, {"vcg_109E.dat", "new vcg"}}},
        // Nothing is deleted and the Load and vcg files are not handled, so
        // only the .3dz copy can fail; the old .3dz stays.
        {&earlierEdition,
         {"37_P109E.3dz"},
         {{"eaw.ini", "[eaw]\n"},
          {"P109E01.tpc", "new tpc"},
          {"P109E.3dz", "old 3dz"},
          {"P109E02.tpc", "old tpc 02"},
          {"Load109E.dat", "old load"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.profile->windowCaption));
        GameFolderFixture f(*row.profile);
        f.storeFile("37_P109E01.tpc", "new tpc");
        f.storeFile("37_P109E.3dz", "new 3dz");
        f.storeFile("37_Load109E.dat", "new load");
        f.storeFile("37_vcg_109E.dat", "new vcg");
        f.gameFile("P109E.3dz", "old 3dz");
        f.gameFile("P109E02.tpc", "old tpc 02");
        f.gameFile("Load109E.dat", "old load");
        ScopedFaults faults;
        for (const char* name : {"37_P109E.3dz", "37_Load109E.dat"}) {
            faults.arm(FaultPoint::OpenForRead, name, makeFailure(failure::permissionDenied));
        }

        const InstallOutcome outcome = f.install(37);

        EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        FolderSnapshot after; // the game folder's own files
        for (const auto& [name, content] : f.snapshot()) {
            if (name.find('/') == std::string::npos) {
                after.emplace(name, content);
            }
        }
        EXPECT_EQ(after, row.expected);
        ASSERT_EQ(outcome.skippedCopies.size(), row.reportNames.size());
        const std::string report = outcome.reportText();
        for (const std::string& name : row.reportNames) {
            EXPECT_NE(report.find(name), std::string::npos) << report;
        }
        EXPECT_NE(report.find("Permission denied"), std::string::npos) << report;
    }
}

} // namespace
} // namespace ptl::test
