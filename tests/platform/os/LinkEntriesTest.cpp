// SPDX-License-Identifier: GPL-3.0-or-later
// A link where the program's own folder or file should be is the link, not
// what it leads to: asking about it, listing it or removing it never goes
// through to the other place. The links are made and checked with the
// standard library, never with the code under test. POSIX only: the
// Windows side meets links as reparse points, and wine makes none.
#include "platform/os/NativeFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The links of the tests and what they lead to, outside the folder they lie in.
struct Links {
    TempFolder temp;
    fs::path outside = temp.path() / "outside";
    fs::path own = temp.path() / "own";
    fs::path toFolder = own / "to-folder";
    fs::path toFile = own / "P109E01.tpc";
    fs::path toReadOnlyFile = own / "P109E02.tpc";
    fs::path dangling = own / "P109E03.tpc";

    Links()
    {
        fs::create_directories(outside / "folder");
        fs::create_directories(own);
        std::ofstream(outside / "folder" / "P109E09.tpc") << "outside, in the folder";
        std::ofstream(outside / "file.tpc") << "outside file";
        std::ofstream(outside / "read-only.tpc") << "outside read-only file";
        fs::permissions(outside / "read-only.tpc",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        fs::create_directory_symlink(outside / "folder", toFolder);
        fs::create_symlink(outside / "file.tpc", toFile);
        fs::create_symlink(outside / "read-only.tpc", toReadOnlyFile);
        fs::create_symlink(outside / "nothing.tpc", dangling);
        std::ofstream(own / "plain.tpc") << "own plain file";
        for (const fs::path& link : {toFolder, toFile, toReadOnlyFile, dangling}) {
            // Every POSIX system makes these: a failure here is the machine's.
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
        }
    }
};

TEST(LinkEntries, ALinkIsToldAsALinkWhateverItLeadsTo)
{
    const Links links;
    for (const fs::path& link :
         {links.toFolder, links.toFile, links.toReadOnlyFile, links.dangling}) {
        EXPECT_TRUE(native::isLink(link)) << link;
        EXPECT_TRUE(native::entryExists(link)) << link;
    }
    EXPECT_FALSE(native::isLink(links.own / "plain.tpc"));
    EXPECT_FALSE(native::isLink(links.own));
    EXPECT_FALSE(native::isLink(links.own / "missing.tpc"));
    EXPECT_FALSE(native::entryExists(links.own / "missing.tpc"));
}

TEST(LinkEntries, AnOwnFolderThatIsALinkIsNotListedAndALinkInItIsNoFile)
{
    const Links links;
    std::vector<native::ListedEntry> entries;
    EXPECT_EQ(native::listOwnFolder(links.toFolder, entries), native::linkRefused());
    EXPECT_TRUE(entries.empty());

    ASSERT_EQ(native::listOwnFolder(links.own, entries), std::nullopt);
    std::vector<std::string> files;
    for (const native::ListedEntry& entry : entries) {
        if (entry.regularFile) {
            files.push_back(entry.name);
        }
    }
    EXPECT_EQ(files, std::vector<std::string>{"plain.tpc"});
    EXPECT_EQ(entries.size(), 5u);
}

TEST(LinkEntries, RemovingOrReplacingALinkChangesTheLinkOnly)
{
    const Links links;
    for (const fs::path& link :
         {links.toFolder, links.toFile, links.toReadOnlyFile, links.dangling}) {
        SCOPED_TRACE(link.string());
        EXPECT_EQ(native::removeFile(link), std::nullopt);
        std::error_code error;
        EXPECT_FALSE(fs::exists(fs::symlink_status(link, error)));
    }
    const Links again;
    std::ofstream(again.own / "new.tpc") << "new";
    EXPECT_EQ(native::replaceFile(again.own / "new.tpc", again.toReadOnlyFile), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(again.toReadOnlyFile)));

    for (const Links* each : {&links, &again}) {
        std::ifstream folderFile(each->outside / "folder" / "P109E09.tpc");
        std::ifstream file(each->outside / "file.tpc");
        std::ifstream readOnly(each->outside / "read-only.tpc");
        EXPECT_TRUE(folderFile && file && readOnly) << "a file the links led to is gone";
    }
}

} // namespace
} // namespace ptl::platform

#endif
