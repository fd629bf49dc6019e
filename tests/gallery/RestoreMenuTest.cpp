// The right-click menu's entries follow the plane's kept sets.
#include "gallery/RestoreMenu.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

KeptManifest keptOver(std::int16_t skin)
{
    return {skin, "12-22-2026", {"P109E01.tpc"}, {}};
}

TEST(RestoreMenu, EntriesNameThePlaneAndTheSkinAndAreDisabledWithoutASet)
{
    struct Case {
        KeptSetsOfPlane sets;
        const char* previousText;
        bool originalEnabled;
        bool previousEnabled;
    };
    const Case cases[] = {
        {{}, "Put back the skin before the last installation", false, false},
        {{keptOver(37), keptOver(37)}, "Undo the installation of skin 37", true, true},
        {{keptOver(37), keptOver(5)}, "Undo the installation of skin 5", true, true},
        {{keptOver(37), std::nullopt},
         "Put back the skin before the last installation",
         true,
         false},
        {{std::nullopt, keptOver(-12)}, "Undo the installation of skin -12", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousText);
        const RestoreMenuModel menu = restoreMenuFor(c.sets, "Bf 109E-4");
        EXPECT_EQ(menu[0].text, "Put back the original Bf 109E-4 skin");
        EXPECT_EQ(menu[0].enabled, c.originalEnabled);
        EXPECT_EQ(menu[0].set, KeptSet::Original);
        EXPECT_EQ(menu[1].text, c.previousText);
        EXPECT_EQ(menu[1].enabled, c.previousEnabled);
        EXPECT_EQ(menu[1].set, KeptSet::Previous);
    }
}

} // namespace
} // namespace ptl::test
