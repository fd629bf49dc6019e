// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's handlers on its model, without widgets: a
// recording view, desktop and switchboard stand in for the window.
#include "selection/SelectionHandlers.h"
#include "edition/Editions.h"

#include "platform/os/NativeFiles.h"
#include "selection/BasePlaneTable.h"
#include "selection/SkinStoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ptl {
namespace {

// Stands in for the desktop: a message box becomes an entry in messages and returns at once, and a
// request to end the program is only counted, so a test can go on after it.
class RecordingDesktop final : public DesktopSeams {
public:
    void showMessage(const MessageRequest& request) override
    {
        // Runs before the request is recorded, so a callback sees the model as it stands while the
        // box would be up, and messages does not hold this request yet.
        if (whileShown) {
            whileShown(request);
        }
        messages.push_back(request);
    }
    void endProgram() override { ++endRequests; }

    std::vector<MessageRequest> messages;
    int endRequests = 0;
    std::function<void(const MessageRequest&)> whileShown;
};

// Only gallery loads are counted, since they tell whether a search led on to the next window; the
// other window requests do nothing.
class RecordingSwitchboard final : public WindowSwitchboard {
public:
    using WindowSwitchboard::WindowSwitchboard;
    void loadSelectionWindow() override {}
    void unloadSelectionWindow() override {}
    void loadGallery() override { ++galleryLoads; }
    void unloadGallery() override {}

    int galleryLoads = 0;
};

class RecordingView final : public SelectionView {
public:
    void syncWidgets() override { ++syncs; }
    void paintNow() override
    {
        // The callback sees the model at the moment of the forced paint, which is how a test
        // learns what the user would see before the search begins.
        if (onPaint) {
            onPaint();
        }
        ++paints;
    }
    void focusPlaneList() override { ++focusRequests; }

    int syncs = 0;
    int paints = 0;
    int focusRequests = 0;
    std::function<void()> onPaint;
};

// A game folder (eaw.ini, the program folder PtL, the skin store) and the
// window's model with recording seams around it.
struct Selection {
    // gameFolder: where the game folder lies inside the temporary one.
    explicit Selection(const EditionProfile& edition, std::string_view gameFolder = "")
        : profile(edition), builder(game, gameFolder), state(edition),
          windows(state, edition, desktop),
          form(designedSelectionForm(edition)), context{windows, form, view}
    {
        builder.standardLayout("[EAW]\n", "PtL");
    }

    std::string gameText() const { return platform::native::textFromPath(builder.game()); }
    std::string programFolder() const { return gameText() + "\\PtL"; }
    void addSkins(int first, int count, std::string_view code) const
    {
        for (int n = first; n < first + count; ++n) {
            builder.descriptor(n, test::Descriptor::storeLines(code, "Some skin"));
        }
    }
    void load() { selection::formLoad(context, programFolder()); }
    void choose(std::string_view displayText)
    {
        for (std::size_t k = 0; k < form.combo1.entries.size(); ++k) {
            if (form.combo1.entries[k] == displayText) {
                selection::combo1Click(context, static_cast<int>(k));
            }
        }
    }

    const EditionProfile& profile;
    test::TempFolder game;
    test::GameFolderBuilder builder;
    Module1 state;
    RecordingDesktop desktop;
    RecordingSwitchboard windows;
    RecordingView view;
    SelectionForm form;
    SelectionContext context;
};

TEST(SelectionFormLoad, FillsThePlaneListAndTheCodesWithNoEntryChosen)
{
    Selection s(currentEdition);
    s.load();

    EXPECT_EQ(s.state.gameDir, s.game.text());
    ASSERT_EQ(s.form.combo1.entries.size(), basePlaneTable.size());
    for (std::size_t k = 0; k < basePlaneTable.size(); ++k) {
        EXPECT_EQ(s.form.combo1.entries[k], basePlaneTable[k].displayText);
        EXPECT_EQ(s.state.planeCodes[k], basePlaneTable[k].code);
    }
    EXPECT_EQ(s.form.combo1.text, "Base Plane");
    EXPECT_TRUE(s.desktop.messages.empty());

    s.load(); // a reload fills the list afresh, not twice
    EXPECT_EQ(s.form.combo1.entries.size(), basePlaneTable.size());
}

TEST(SelectionFormLoad, WithoutEawIniStopsWithTheInstallationBoxAndAnEmptyList)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        Selection s(*profile);
        // Takes away the eaw.ini that the fixture's constructor wrote; the rest of the layout
        // stays, so the store can still be scanned.
        std::filesystem::remove(s.game.path() / "eaw.ini");
        s.addSkins(1, 2, "109E");
        s.load();

        ASSERT_EQ(s.desktop.messages.size(), 1U);
        EXPECT_EQ(s.desktop.messages[0],
                  (MessageRequest{"Incorrect Installation!\n"
                                  "Paintloupe folder is not under EAW folder!\n"
                                  "Please check ReadMe.txt.",
                                  MessageIcon::Stop, std::string(profile->messageTitle)}));
        EXPECT_EQ(s.state.lastSkinNumber, 2) << "the store is scanned before the check";
        EXPECT_TRUE(s.form.combo1.entries.empty());
        EXPECT_TRUE(s.state.planeCodes[0].empty());
    }
}

TEST(SelectionFormLoad, ACurrentDirectoryWithoutBackslashEndsItSilently)
{
    Selection s(currentEdition);
    selection::formLoad(s.context, "PtL");
    EXPECT_TRUE(s.desktop.messages.empty());
    EXPECT_TRUE(s.form.combo1.entries.empty());
    // An empty skinDir shows that the load ended before it set any folder, not merely that it
    // showed no box.
    EXPECT_TRUE(s.state.skinDir.empty());
}

TEST(SelectionCombo1, ChoosingSetsTheNameAndTheCodeWhereTheEditionKeepsIt)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        Selection s(*profile);
        s.load();
        selection::combo1Click(s.context, 30); // past the list: nothing
        // A negative index must be ignored like one past the end; planeName is checked after both.
        selection::combo1Click(s.context, -1);
        EXPECT_TRUE(s.state.planeName.empty());

        s.choose("JU 87B-2");
        EXPECT_EQ(s.state.planeName, "JU 87B-2");
        EXPECT_EQ(chosenPlaneCode(s.windows), "JU87");
        // chosenPlaneCode must find the code in either edition, but state.planeCode may only be
        // filled where the profile names the program state as its home; elsewhere it has to stay
        // empty.
        const bool inState = profile->planeCodeHome == PlaneCodeHome::ProgramState;
        EXPECT_EQ(s.state.planeCode, inState ? "JU87" : "");
    }
}

TEST(SelectionGo, TheGuardFocusesTheListAndDoesNothingElse)
{
    // Both values mean that no plane is chosen: nothing clicked yet, or the list's own prompt
    // text.
    for (const char* planeName : {"", "Base Plane"}) {
        SCOPED_TRACE(planeName);
        Selection s(currentEdition);
        s.addSkins(1, 2, "BB17");
        s.load();
        s.state.planeName = planeName;
        // A valid code with two matching skins in the store means that a search slipping past the
        // guard would find 2 and overwrite the 5 set below.
        s.state.planeCode = "BB17";
        s.state.skinCount = 5;

        selection::command1Click(s.context);

        EXPECT_EQ(s.view.focusRequests, 1);
        EXPECT_EQ(s.view.paints, 0);
        EXPECT_FALSE(s.form.label2.visible);
        EXPECT_EQ(s.state.skinCount, 5) << "no search";
        EXPECT_TRUE(s.desktop.messages.empty());
        EXPECT_EQ(s.windows.galleryLoads, 0);
    }
}

// What the text field holds at GO: a plane's name in any letter case and
// with blanks at either end chooses that plane as a click would; other text
// is refused in a box and searches nothing; the start text and a blank
// field leave the plane chosen before (the guard when there is none).
TEST(SelectionGo, TypedTextChoosesThePlaneItNamesOrIsRefused)
{
    const struct {
        const char* typed;
        const char* chosenBefore; // "" none
        const char* searched;     // "" no search
        const char* box;          // "" no box
    } cases[] = {
        {"Bf 109E-4", "", "Bf 109E-4", ""},
        {"bf 109E-4", "Spitfire IA/IIA", "Bf 109E-4", ""},
        {"  BF 109E-4\t ", "", "Bf 109E-4", ""},
        {"Spitfire IA/IIA", "Bf 109E-4", "Spitfire IA/IIA", ""},
        {"Typhoon IX", "Bf 109E-4", "",
         "Typhoon IX is not one of the base planes. Choose one "
         "from the list."},
        {" Bf 109 ", "", "", "Bf 109 is not one of the base planes. Choose one from the list."},
        {"<b>Bf</b> 109E-4", "", "",
         "<b>Bf</b> 109E-4 is not one of the base planes. Choose one "
         "from the list."},
        {"", "", "", ""},
        {"  ", "Bf 109E-4", "Bf 109E-4", ""},
        {"Base Plane", "Spitfire IA/IIA", "Spitfire IA/IIA", ""},
        {"base plane ", "", "", ""},
    };
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(profile->windowCaption) + " typed '" + c.typed + "'");
            Selection s(*profile);
            s.addSkins(1, 2, "109E");
            s.addSkins(3, 1, "SP2A");
            s.load();
            if (*c.chosenBefore != 0) {
                s.choose(c.chosenBefore);
            }
            s.form.combo1.text = c.typed;
            selection::command1Click(s.context);

            EXPECT_EQ(s.windows.galleryLoads, *c.searched != 0 ? 1 : 0);
            EXPECT_EQ(s.state.planeName, *c.searched != 0 ? c.searched : c.chosenBefore);
            const bool named = *c.searched != 0 &&
                               std::string(c.typed).find_first_not_of(" \t") != std::string::npos &&
                               std::string(c.typed) != "Base Plane";
            if (named) {
                EXPECT_EQ(s.form.combo1.text, c.searched) << "the field shows the entry";
                EXPECT_EQ(chosenPlaneCode(s.windows),
                          std::string(c.searched) == "Bf 109E-4" ? "109E" : "SP2A");
            }
            if (*c.box != 0) {
                ASSERT_EQ(s.desktop.messages.size(), 1U);
                EXPECT_EQ(s.desktop.messages[0],
                          (MessageRequest{c.box, MessageIcon::Warning,
                                          std::string(profile->messageTitle)}));
                EXPECT_EQ(s.view.paints, 0) << "no busy look";
                EXPECT_EQ(s.view.focusRequests, 1);
            } else {
                EXPECT_TRUE(s.desktop.messages.empty());
            }
        }
    }
}

struct GoCase {
    const EditionProfile* profile;
    int found;
    std::string warning; // empty: no box
    bool galleryOpens;
};

class SelectionGoOutcome : public ::testing::TestWithParam<GoCase> {};

TEST_P(SelectionGoOutcome, WarnsAsTheEditionSaysWithTheBusyLookShownFirst)
{
    const GoCase& c = GetParam();
    Selection s(*c.profile);
    // Number 1 belongs to another plane, so the matches run from 2 to found + 1. A search that
    // gave the highest number instead of the count would be one too high, and with found at 0
    // there is still a descriptor to read and reject.
    s.addSkins(1, 1, "P51D");
    s.addSkins(2, c.found, "109G");
    s.load();
    s.choose("Bf 109G-6");
    bool busyWhenPainted = false;
    s.view.onPaint = [&] {
        // A skinCount of 0 shows that the paint comes before the search has stored its result; in
        // the cases with matches, a later paint would see the full count.
        busyWhenPainted = s.form.busyPointer && s.form.label2.visible && s.state.skinCount == 0;
    };
    SelectionForm atTheBox;
    // Starts at -1 so that the check for more than 0 also fails if the box never came up.
    int syncsBeforeTheBox = -1;
    s.desktop.whileShown = [&](const MessageRequest&) {
        // A copy is needed because the handler goes on changing the form after the box closes:
        // with no skins found, label2 is visible here and hidden at the end.
        atTheBox = s.form;
        syncsBeforeTheBox = s.view.syncs;
    };

    selection::command1Click(s.context);

    EXPECT_TRUE(busyWhenPainted);
    // The full count is kept even above the display limit: 401 stays 401 although only 400 can be
    // shown.
    EXPECT_EQ(s.state.skinCount, c.found);
    const std::string title(c.profile->messageTitle);
    if (c.warning.empty()) {
        EXPECT_TRUE(s.desktop.messages.empty());
    } else {
        ASSERT_EQ(s.desktop.messages.size(), 1U);
        EXPECT_EQ(s.desktop.messages[0], (MessageRequest{c.warning, MessageIcon::Warning, title}));
        EXPECT_TRUE(atTheBox.label2.visible) << "\"Wait, searching...\" stays up under the box";
        EXPECT_FALSE(atTheBox.busyPointer);
        EXPECT_GT(syncsBeforeTheBox, 0) << "the window shows the model before the box";
    }
    EXPECT_EQ(s.windows.galleryLoads, c.galleryOpens ? 1 : 0);
    EXPECT_FALSE(s.form.busyPointer);
    EXPECT_EQ(s.form.label2.visible, c.galleryOpens) << "hidden only when the window stays";
}

// Each limit is tested at its edge: 400 and 200 open the gallery without a box, one more warns and
// still opens it. Zero warns and leaves the selection window up.
INSTANTIATE_TEST_SUITE_P(
    Counts, SelectionGoOutcome,
    ::testing::Values(
        GoCase{&currentEdition, 0, "Sorry, no skins for this plane!...", false},
        GoCase{&earlierEdition, 0, "Sorry, no skins for this plane!...", false},
        GoCase{&currentEdition, 400, "", true},
        GoCase{&currentEdition, 401,
               "There are 401 skins for this plane!!\nJust the first 400 can be shown.", true},
        GoCase{&earlierEdition, 200, "", true},
        GoCase{&earlierEdition, 201,
               "There are 201 skins for this plane!!\nJust the first 200 can be shown.", true}),
    [](const auto& info) {
        // Test names must be unique within the suite, so a new case needs a pair of edition and
        // count not used yet, as in Current400.
        return std::string(info.param.profile == &currentEdition ? "Current" : "Earlier") +
               std::to_string(info.param.found);
    });

TEST(SelectionGo, AStoppedSearchShowsTheEditionsReportOverTheBusyLookThenIdles)
{
    Selection s(currentEdition);
    s.addSkins(1, 1, "109E");
    // Three fields are too few for a descriptor, so the search stops at number 2 after getting
    // through number 1.
    s.builder.rawDescriptor(2, "\"only\",\"three\",\"fields\"");
    s.load();
    s.choose("Bf 109E-4");
    // A mark from an earlier search: a stopped one must leave skinCount alone, so 17 is expected
    // again at the end.
    s.state.skinCount = 17;
    bool busyAtTheBox = false;
    s.desktop.whileShown = [&](const MessageRequest&) {
        // Unlike the warning boxes, which come up with the busy pointer already off, the stop
        // report appears while the pointer and label2 are both still on.
        busyAtTheBox = s.form.busyPointer && s.form.label2.visible;
    };

    selection::command1Click(s.context);

    ASSERT_EQ(s.desktop.messages.size(), 1U);
    EXPECT_EQ(s.desktop.messages[0].icon, MessageIcon::Information);
    // rfind with position 0 tests for a prefix only, so the rest of the sentence may change
    // without breaking this test.
    EXPECT_EQ(s.desktop.messages[0].text.rfind("Skin descriptor 2.dat ", 0), 0U);
    EXPECT_TRUE(busyAtTheBox);
    EXPECT_FALSE(s.form.busyPointer);
    EXPECT_FALSE(s.form.label2.visible);
    EXPECT_EQ(s.state.skinCount, 17);
    EXPECT_EQ(s.windows.galleryLoads, 0);
}

TEST(SelectionStopReport, NamedDescriptorOrErrorNumberByEdition)
{
    // One stop carries the details for both reports: the current edition shows the stop's
    // sentence, the earlier one only the number and description.
    SearchStop stop;
    stop.failure.number = 53;
    stop.failure.description = "File not found";
    stop.descriptorName = "12.dat";
    stop.cause = "is missing.";
    EXPECT_EQ(selection::searchStopBox(currentEdition, stop),
              (MessageRequest{stop.sentence(), MessageIcon::Information, "PtL31"}));
    EXPECT_EQ(selection::searchStopBox(earlierEdition, stop),
              (MessageRequest{"Error 53:\r\nFile not found", MessageIcon::Information, "Ploupe1"}));
}

// About 300 characters: past the old Windows limit of 260 for the game
// folder, the store and every descriptor in it.
constexpr std::string_view deepGameFolder =
    "Games/"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/European Air War";

TEST(SelectionLongPaths, AGameFolderOfAbout300CharactersStartsAndFindsItsSkins)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        Selection s(*profile, deepGameFolder);
        s.addSkins(1, 3, "109E");
        s.addSkins(4, 2, "BB17");
        ASSERT_GT(s.gameText().size(), 280U);
        s.load();

        EXPECT_TRUE(s.desktop.messages.empty());
        EXPECT_EQ(s.state.gameDir, s.gameText());
        EXPECT_EQ(s.form.combo1.entries.size(), basePlaneTable.size());
        EXPECT_EQ(s.state.lastSkinNumber, 5);
        s.choose("Bf 109E-4");
        selection::command1Click(s.context);

        EXPECT_TRUE(s.desktop.messages.empty());
        ASSERT_EQ(s.state.skinCount, 3);
        EXPECT_EQ(s.state.skinNumbers[0], 1);
        EXPECT_EQ(s.state.skinNumbers[2], 3);
        EXPECT_EQ(s.windows.galleryLoads, 1);
    }
}

// The box's sentence, then the path in lines that a box shows whole.
void expectTooLongBox(const MessageRequest& box, const std::string& sentence,
                      const std::string& path, MessageIcon icon, std::string_view title)
{
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.title, title);
    ASSERT_TRUE(box.text.starts_with(sentence + "\n")) << box.text.substr(0, 200);
    std::string joined;
    std::size_t line = 0;
    for (const char c : box.text.substr(sentence.size() + 1)) {
        if (c == '\n') {
            EXPECT_LE(line, 60U);
            line = 0;
        } else {
            joined += c;
            ++line;
        }
    }
    EXPECT_LE(line, 60U);
    EXPECT_EQ(joined, path);
}

// A path that no system call can take (a name past 255 characters, or the
// whole past what Windows or POSIX take) is named as too long: not as an
// installation fault at the start, not as a plane without skins at GO.
TEST(SelectionLongPaths, APathPastWhatTheSystemTakesIsNamedAsTooLong)
{
    const std::string pastAnySystem = [] {
        std::string path;
        while (path.size() < 40000) {
            path += "\\" + std::string(200, 'p');
        }
        return path;
    }();
    const std::string tooLongName = "\\" + std::string(256, 'n');
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        for (const std::string& below : {tooLongName, pastAnySystem}) {
            SCOPED_TRACE(below.size());
            Selection start(*profile);
            start.addSkins(1, 2, "109E");
            const std::string gameDir = start.gameText() + below;
            selection::formLoad(start.context, gameDir + "\\PtL");

            ASSERT_EQ(start.desktop.messages.size(), 1U);
            expectTooLongBox(start.desktop.messages[0],
                             "Paintloupe cannot open the game's eaw.ini: the path is too long for "
                             "the system.",
                             gameDir + "\\eaw.ini", MessageIcon::Stop, profile->messageTitle);
            EXPECT_TRUE(start.form.combo1.entries.empty());

            Selection go(*profile);
            go.addSkins(1, 2, "109E");
            go.load();
            go.choose("Bf 109E-4");
            go.state.skinDir = go.gameText() + below + "\\Addons\\Flugze~1\\";
            selection::command1Click(go.context);

            ASSERT_EQ(go.desktop.messages.size(), 1U);
            expectTooLongBox(go.desktop.messages[0],
                             "Paintloupe cannot search the skin store: the path is too long for "
                             "the system.",
                             go.state.skinDir, MessageIcon::Information, profile->messageTitle);
            EXPECT_EQ(go.windows.galleryLoads, 0);
            EXPECT_FALSE(go.form.busyPointer);
        }
    }
}

TEST(SelectionCancel, CancelAndTheTitleBarEndTheProgram)
{
    Selection s(currentEdition);
    // The recording desktop returns from endProgram, so both ways out can run in one test and must
    // add up to two requests.
    selection::command2Click(s.context);
    selection::closedFromTitleBar(s.context);
    EXPECT_EQ(s.desktop.endRequests, 2);
    EXPECT_TRUE(s.desktop.messages.empty());
}

} // namespace
} // namespace ptl
