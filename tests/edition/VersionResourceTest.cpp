// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows version resources are written by the build from the profiles'
// version data: each resource must say what its profile says.
#include "edition/Editions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ptl {
namespace {

std::string resourceOf(const EditionProfile& profile)
{
    const std::string path =
        std::string(PAINTLOUPE_RESOURCE_DIR) + "/" + std::string(profile.version.fileName) + ".rc";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string value(std::string_view key, std::string_view text)
{
    return "VALUE \"" + std::string(key) + "\", \"" + std::string(text) + "\"";
}

// What each executable's resource must say, written out here so that a
// wrong value in the profile fails as surely as a wrong resource.
struct Expected {
    const EditionProfile* profile;
    const char* numbers; // file and product version as numbers
    const char* version; // file and product version as text
    const char* product;
    const char* internal;
    const char* exeName;
    const char* comment; // nullptr: none
    const char* description;
};

TEST(VersionResource, EachExecutableSaysItsVersionDataAndCarriesTheIcon)
{
    const Expected table[] = {
        {&currentEdition, "3,1,0,0", "3.01", "PtL31", "PtL31", "PtL31.exe", nullptr,
         "Paintloupe 3.1"},
        {&earlierEdition, "1,0,0,0", "1.00", "Ploupe1", "PaintloupeC", "PaintloupeC.exe",
         "Beta Version", "Paintloupe 1.00 beta"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.exeName);
        EXPECT_EQ(std::string(e.profile->version.fileName) + ".exe", e.exeName);
        const std::string rc = resourceOf(*e.profile);
        EXPECT_NE(rc.find("FILEVERSION " + std::string(e.numbers) + "\n"), std::string::npos);
        EXPECT_NE(rc.find("PRODUCTVERSION " + std::string(e.numbers) + "\n"), std::string::npos);
        EXPECT_NE(rc.find(value("FileVersion", e.version)), std::string::npos);
        EXPECT_NE(rc.find(value("ProductVersion", e.version)), std::string::npos);
        EXPECT_NE(rc.find(value("ProductName", e.product)), std::string::npos);
        EXPECT_NE(rc.find(value("InternalName", e.internal)), std::string::npos);
        EXPECT_NE(rc.find(value("OriginalFilename", e.exeName)), std::string::npos);
        if (e.comment != nullptr) {
            EXPECT_NE(rc.find(value("Comments", e.comment)), std::string::npos);
        } else {
            EXPECT_EQ(rc.find("\"Comments\""), std::string::npos);
        }
        // What Windows shows for the running program, and the licence.
        EXPECT_NE(rc.find(value("FileDescription", e.description)), std::string::npos);
        EXPECT_NE(rc.find(value("LegalCopyright", "Free software under the GNU General Public "
                                                  "License version 3 or later (GPL-3.0-or-later)")),
                  std::string::npos);
        // Both carry the same icon.
        EXPECT_NE(rc.find("1 ICON \""), std::string::npos);
        EXPECT_NE(rc.find("packaging/paintloupe.ico\""), std::string::npos);
        // And each its own manifest as resource 1 of type 24 (RT_MANIFEST).
        EXPECT_NE(rc.find("\n1 24 \""), std::string::npos);
        const std::string manifest = std::string(e.profile->version.fileName) + ".manifest\"";
        EXPECT_NE(rc.find("/" + manifest), std::string::npos);
    }
}

} // namespace
} // namespace ptl
