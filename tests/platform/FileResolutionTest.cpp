/*
 * Resolves backslash paths against a real temporary folder and expects the spelling on disk back:
 * the short name Flugze~1 leads to Flugzeuge, and eaw.ini to EAW.INI.
 */
#include "platform/FileServices.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ptl::platform {
namespace {

using test::TempFolder;

TEST(FileResolution, FindsShortNameAndLetterCase)
{
    TempFolder temp;
    temp.write("Addons/Flugzeuge/12.dat", "x");
    temp.write("EAW.INI", "ini");
    const auto store = resolveExisting(temp.text() + "\\Addons\\Flugze~1\\");
    ASSERT_TRUE(store);
    EXPECT_EQ(*store, temp.path() / "Addons" / "Flugzeuge");
    const auto ini = resolveExisting(temp.text() + "\\eaw.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(*ini, temp.path() / "EAW.INI");
}

} // namespace
} // namespace ptl::platform
