// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery window's handlers on its model, without widgets: a recording
// view, desktop and switchboard stand in for the window.
#include "gallery/GalleryHandlers.h"

#include "edition/Editions.h"
#include "gallery/GalleryFixture.h"
#include "gallery/RestoreMenu.h"
#include "install/GameFolderFixture.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptl::test {
namespace {

// Every box in the order shown, with the buttons it has.
struct ShownBox {
    MessageRequest request;
    bool yesNo = false;

    // Lets a whole list of boxes be compared at once, covering text, icon, title, kind and order.
    friend bool operator==(const ShownBox&, const ShownBox&) = default;
};

// Keeps messages and questions in one list, so their order relative to each other can be checked.
// A question returns at once with answerYes, which has to be set before the handler runs.
class BoxLog final : public DesktopSeams {
public:
    void showMessage(const MessageRequest& request) override { boxes.push_back({request, false}); }
    bool askYesNo(const MessageRequest& request) override
    {
        boxes.push_back({request, true});
        return answerYes;
    }
    // Only notes the request and returns, so a test can go on after Exit.
    void endProgram() override { events.push_back("end"); }

    std::vector<ShownBox> boxes;
    std::vector<std::string> events;
    bool answerYes = false;
};

// Writes window changes into the desktop's own event list. Loading, unloading and ending the
// program therefore form one sequence that a test can compare as a whole.
class RecordingSwitchboard final : public WindowSwitchboard {
public:
    RecordingSwitchboard(Module1& state, const EditionProfile& profile, BoxLog& desktop)
        : WindowSwitchboard(state, profile, desktop), log(desktop.events)
    {
    }
    void loadSelectionWindow() override { log.push_back("load selection"); }
    void unloadSelectionWindow() override { log.push_back("unload selection"); }
    void loadGallery() override { log.push_back("load gallery"); }
    void unloadGallery() override { log.push_back("unload gallery"); }

    // Refers to the BoxLog's events, so the BoxLog has to outlive this object.
    std::vector<std::string>& log;
};

// Runs a page routine at once on recording pictures and counts the calls, in place of a real
// window.
class RecordingView final : public GalleryView {
public:
    void syncWidgets() override { ++syncs; }
    void fillPage(const std::function<void(PictureSource&)>& pageRoutine) override
    {
        pageRoutine(pictures);
        ++pagesFilled;
    }
    MaybeFailure printWindow() override { return printing; }

    RecordingPictures pictures;
    // Empty means the page printed; a test assigns a Failure to make printing fail.
    MaybeFailure printing;
    int syncs = 0;
    int pagesFilled = 0;
};

// A gallery of 45 skins (three pages) open on its first page.
struct HandledGallery {
    // Opens the pages directly and not through the view. Both counters thus start at 0, while
    // view.pictures already holds the requests made by the opening.
    explicit HandledGallery(const EditionProfile& profile = currentEdition, int skins = 45)
        : state(profile), form(designedGalleryForm(profile)), windows(state, profile, desktop)
    {
        fillResult(state, skins);
        GalleryContext opening{state, form, view.pictures, "07-04-2001"};
        openGalleryPages(opening);
    }

    Module1 state;
    GalleryForm form;
    BoxLog desktop;
    RecordingSwitchboard windows;
    RecordingView view;
    // The order of members matters: desktop comes before windows, which logs into it, and windows,
    // form and view come before this context, which is built from them.
    GalleryWindowContext context{windows, form, view};
};

const EditionProfile* const bothEditions[] = {&currentEdition, &earlierEdition};

// The stop message gets a box of its own and comes first. The recovery note, the skipped files and
// the folder left behind share one report after it, and an outcome with none of these gives no
// box.
TEST(GalleryOutcomeBoxes, TheStopThenOneReportEachOnlyWhereThereIsSomethingToTell)
{
    InstallOutcome nothing;
    InstallOutcome stopped;
    stopped.stopMessage = "P109E02.tpc could not be copied: Disk full.";
    InstallOutcome skipped;
    skipped.skippedCopies = {"P109E.3dz: Permission denied"};
    skipped.leftBehind = "A folder was left behind in C:\\EAW.";
    // Copied from skipped so that the same report text is expected again, now behind the recovery
    // note.
    InstallOutcome both = skipped;
    both.stopMessage = stopped.stopMessage;
    both.recoveredFirst = "An installation that was cut short has been undone first.";
    const std::string skippedReport = "The skin was installed without these files:\n"
                                      "P109E.3dz: Permission denied\n"
                                      "A folder was left behind in C:\\EAW.";
    const struct {
        // A reference to one of the outcomes above, which live until the test ends.
        const InstallOutcome& outcome;
        std::vector<std::string> texts;
    } cases[] = {
        {nothing, {}},
        {stopped, {*stopped.stopMessage}},
        {skipped, {skippedReport}},
        {both, {*stopped.stopMessage, *both.recoveredFirst + "\n" + skippedReport}},
    };
    for (const EditionProfile* profile : bothEditions) {
        for (const auto& c : cases) {
            const std::vector<MessageRequest> boxes = gallery::outcomeBoxes(*profile, c.outcome);
            // Has to stop the test on a mismatch, because the loop below indexes texts by the
            // position of the box.
            ASSERT_EQ(boxes.size(), c.texts.size());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_EQ(boxes[i], (MessageRequest{c.texts[i], MessageIcon::Information,
                                                    std::string(profile->messageTitle)}));
            }
        }
    }
}

TEST(GalleryButtons, PrintFailureAndTheUnchosenSkinAreWordedAsTheEditionSays)
{
    const struct {
        const EditionProfile& profile;
        const char* printText;
        const char* title;
    } cases[] = {
        {currentEdition, "PtL - Error 482:\r\nNo default printer is set up", "PtL31"},
        {earlierEdition, "Error 482:\r\nNo default printer is set up", "Ploupe1"},
    };
    for (const auto& c : cases) {
        HandledGallery g(c.profile);
        gallery::command1Click(g.context, gallery::printButton);
        EXPECT_TRUE(g.desktop.boxes.empty()) << "a page that printed shows nothing";

        g.view.printing = Failure{482, "No default printer is set up"};
        gallery::command1Click(g.context, gallery::printButton);
        // Zero stands for no chosen skin. The handler is called directly, so it must answer with a
        // box whatever the state of the button.
        g.state.selectedSkin = 0;
        gallery::command1Click(g.context, gallery::loadButton);
        const std::vector<ShownBox> expected{
            {{c.printText, MessageIcon::Information, c.title}, false},
            {{"No skin is chosen.\nClick the picture of a skin first.", MessageIcon::Information,
              c.title},
             false},
        };
        // One comparison covers both clicks: the print failure first, then the unchosen skin, both
        // under the edition's title.
        EXPECT_EQ(g.desktop.boxes, expected);
        EXPECT_TRUE(g.desktop.events.empty());
    }
}

TEST(GalleryButtons, PagingCancelAndExitGoWhereTheyShould)
{
    // The paging buttons run the page routines, each page shown once filled.
    HandledGallery g;
    // A second gallery of the same size is paged by the bare routines and serves as the yardstick
    // for the one driven by clicks.
    HandledGallery routines;
    GalleryContext direct{routines.state, routines.form, routines.view.pictures, "07-04-2001"};
    for (const int button : {gallery::nextButton, gallery::nextButton, gallery::previousButton}) {
        gallery::command1Click(g.context, button);
        (button == gallery::nextButton ? nextPage : previousPage)(direct);
        EXPECT_EQ(g.state.pageNumber, routines.state.pageNumber);
        EXPECT_EQ(g.state.pageStart, routines.state.pageStart);
        EXPECT_EQ(g.form.command1[gallery::nextButton].enabled,
                  routines.form.command1[gallery::nextButton].enabled);
        // The same number of requests is required before the last ones are compared, so an extra
        // or missing picture load shows up here.
        ASSERT_EQ(g.view.pictures.requests.size(), routines.view.pictures.requests.size());
        EXPECT_EQ(g.view.pictures.requests.back().path,
                  routines.view.pictures.requests.back().path);
    }
    // Paging leaves this number alone: it is still one less than the three pages, as the opening
    // set it.
    EXPECT_EQ(g.state.pageNumber, 2);
    // Three paging clicks give three fills and three syncs; the opening in the constructor is not
    // counted.
    EXPECT_EQ(g.view.pagesFilled, 3);
    EXPECT_EQ(g.view.syncs, 3);

    gallery::command1Click(g.context, gallery::cancelButton);
    gallery::command1Click(g.context, gallery::exitButton);
    gallery::command1Click(g.context, gallery::buttonCount); // no such button
    gallery::closedFromTitleBar(g.context);
    // Cancel gives the first two events, in that order, and Exit the first "end". The unknown
    // index adds nothing, and closing from the title bar gives the second "end".
    EXPECT_EQ(g.desktop.events,
              (std::vector<std::string>{"unload gallery", "load selection", "end", "end"}));
    EXPECT_TRUE(g.desktop.boxes.empty());
}

TEST(GalleryThumbnail, AClickFramesTheCellAndSelectsItsSkinOutsideTheGridNothing)
{
    HandledGallery g(currentEdition, 10);
    gallery::image1Click(g.context, 3);
    EXPECT_TRUE(g.form.shape1.visible);
    EXPECT_TRUE(g.form.command1[gallery::loadButton].enabled);
    // Skins are numbered from 101 and all ten fit on one page, so cell 3 holds skin 104.
    EXPECT_EQ(g.state.selectedSkin, 104);
    EXPECT_EQ(g.view.syncs, 1);

    const GalleryForm before = g.form;
    // The nearest indexes on either side of the valid range 0..19.
    for (const int cell : {-1, gallery::cellCount}) {
        gallery::image1Click(g.context, cell);
    }
    EXPECT_EQ(g.form.shape1.rect, before.shape1.rect);
    EXPECT_EQ(g.state.selectedSkin, 104);
    // Still 1: a click outside the grid does not even refresh the widgets.
    EXPECT_EQ(g.view.syncs, 1);
}

// The frame stands on the cell of the skin clicked last while the page
// shown holds it and is hidden elsewhere; "Load to EAW" keeps installing
// that skin, and its tooltip names it while its cell is out of view.
TEST(GalleryThumbnail, TheFrameFollowsTheSelectedSkinAcrossPageChanges)
{
    const std::string plainTip(loadButtonToolTip);
    const auto elsewhereTip = [&](int skin) {
        return "Installs skin " + std::to_string(skin) + ", chosen on another page.\n" + plainTip;
    };
    struct Step {
        char action; // 'c' click cell, 'N' next page, 'P' previous page
        int cell;    // the cell clicked
        int pageStart;
        int framedCell; // -1 hidden
        int selected;   // selectedSkin, which Load to EAW installs
    };
    const struct {
        int skins;
        std::vector<Step> steps;
    } walks[] = {
        // Three pages, opened on page 2 (indices 20..39); skin n at index n - 101.
        {45,
         {{'c', 3, 20, 3, 124},
          {'N', 0, 40, -1, 124},
          {'P', 0, 20, 3, 124},
          {'P', 0, 0, -1, 124},
          {'N', 0, 20, 3, 124},
          {'c', 19, 20, 19, 140},
          {'N', 0, 40, -1, 140}}},
        // A cell that shows no skin: framed where it was clicked, nothing to
        // install, and no tooltip naming a skin.
        {27,
         {{'c', 12, 0, 12, 113},
          {'N', 0, 20, -1, 113},
          {'c', 8, 20, 8, 0},
          {'P', 0, 0, -1, 0},
          {'N', 0, 20, 8, 0}}},
        // The cell's row hidden on the last page.
        {41, {{'c', 15, 20, 15, 136}, {'N', 0, 40, -1, 136}, {'P', 0, 20, 15, 136}}},
    };
    for (const EditionProfile* profile : bothEditions) {
        for (const auto& w : walks) {
            HandledGallery g(*profile, w.skins);
            int n = 0;
            for (const Step& step : w.steps) {
                SCOPED_TRACE(std::string(profile->windowCaption) + ", " + std::to_string(w.skins) +
                             " skins, step " + std::to_string(n++));
                if (step.action == 'c') {
                    gallery::image1Click(g.context, step.cell);
                } else {
                    gallery::command1Click(g.context, step.action == 'N' ? gallery::nextButton
                                                                         : gallery::previousButton);
                }
                ASSERT_EQ(g.state.pageStart.value(), step.pageStart);
                EXPECT_EQ(g.form.shape1.visible, step.framedCell >= 0);
                if (step.framedCell >= 0) {
                    const TwipsRect& cell = g.form.image[step.framedCell].rect;
                    EXPECT_EQ(g.form.shape1.rect.top, cell.top - 3);
                    EXPECT_EQ(g.form.shape1.rect.left, cell.left - 3);
                    EXPECT_EQ(g.form.currentCell, step.framedCell) << "the keyboard enters there";
                }
                EXPECT_EQ(g.state.selectedSkin, step.selected);
                EXPECT_TRUE(g.form.command1[gallery::loadButton].enabled);
                EXPECT_EQ(g.form.command1[gallery::loadButton].tooltip,
                          step.framedCell < 0 && step.selected != 0 ? elsewhereTip(step.selected)
                                                                    : plainTip);
            }
        }
    }
}

// A click on a cell past the last skin of a last page selects nothing, and
// "Load to EAW" says so.
TEST(GalleryThumbnail, ACellPastTheLastSkinSelectsNothing)
{
    for (const EditionProfile* profile : bothEditions) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        HandledGallery g(*profile, 23);
        gallery::command1Click(g.context, gallery::nextButton);
        ASSERT_EQ(g.form.label[3].caption, "No Skin");
        g.state.skinNumberTexts[23] = "777"; // left by an earlier search
        gallery::image1Click(g.context, 3);
        EXPECT_EQ(g.state.selectedSkin, 0);
        gallery::command1Click(g.context, gallery::loadButton);
        ASSERT_EQ(g.desktop.boxes.size(), 1U);
        EXPECT_EQ(g.desktop.boxes[0].request.text, std::string(gallery::noSkinChosenText));
    }
}

// Where the replaced files cannot be kept, the player is asked: No leaves
// the folder as it was, Yes installs; neither shows a further box.
TEST(GalleryLoadToEaw, TheQuestionWhenNothingCanBeKeptAndBothAnswers)
{
    for (const bool yes : {false, true}) {
        GameFolderFixture f;
        f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
        f.builder.descriptor(37, Descriptor::quotedLine("109E", "Yellow 7"));
        // Skin 37's file carries the number as a prefix in the store and lands in the game folder
        // without it. Different bytes in the two files show which one is there afterwards.
        f.storeFile("37_P109E01.tpc", "new tpc");
        f.gameFile("P109E01.tpc", "old tpc");
        f.state.selectedSkin = 37;
        BoxLog desktop;
        desktop.answerYes = yes;
        RecordingSwitchboard windows(f.state, currentEdition, desktop);
        // Taken once the setup is complete, so any later difference comes from the load itself.
        const FolderSnapshot before = f.snapshot();

        platform::ScopedFaults faults;
        // Making the folder fails with a denied permission, so nothing can be kept and loadToEaw
        // has to ask.
        faults.arm(platform::FaultPoint::MakeFolder, "Kept",
                   makeFailure(failure::permissionDenied));
        gallery::loadToEaw(windows);
        // One box for either answer: the question itself, with no report after it. The test must
        // stop here on a mismatch, since boxes[0] is read next.
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].yesNo);
        EXPECT_EQ(desktop.boxes[0].request.icon, MessageIcon::Warning);
        EXPECT_EQ(desktop.boxes[0].request.title, "PtL31");
        EXPECT_TRUE(
            desktop.boxes[0].request.text.starts_with("The files it replaces cannot be kept in "));
        EXPECT_TRUE(desktop.boxes[0].request.text.ends_with(
            "Install skin 37 anyway? The files it replaces could not be put back afterwards."));
        if (yes) {
            EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "new tpc");
        } else {
            // After No the entire snapshot has to match, not just the one file that would have
            // been replaced.
            EXPECT_EQ(f.snapshot(), before);
        }
    }
}

} // namespace
} // namespace ptl::test
