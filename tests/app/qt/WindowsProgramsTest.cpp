// SPDX-License-Identifier: GPL-3.0-or-later
// The real Windows programs, PtL31.exe and PaintloupeC.exe, as a player
// meets them: under wine, on an X server of the tests' own with a real
// window manager, driven by real clicks and keys, in a generated game
// folder that is compared whole afterwards. The programs come from
// scripts/build-windows; PAINTLOUPE_WINDOWS_PROGRAMS names their folder.
#include "app/qt/WineDesktop.h"
#include "edition/Editions.h"
#include "form/Twips.h"
#include "form/qt/FormText.h"
#include "gallery/GalleryForm.h"
#include "gallery/GalleryPages.h"
#include "install/FolderDigest.h"
#include "selection/BasePlaneTable.h"
#include "selection/SelectionForm.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

constexpr int windowWait = 30000; // a first start in a fresh prefix is slow

// One desktop for the whole run: a wine prefix takes seconds to make.
class WindowsPrograms : public ::testing::TestWithParam<const EditionProfile*> {
public:
    static void SetUpTestSuite()
    {
        const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
        if (folder == nullptr || *folder == '\0') {
            setupProblem() = "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                             "builds the .exe files and runs these tests";
            return;
        }
        programs() = folder;
        desktop() = std::make_unique<WineDesktop>();
        setupProblem() = desktop()->start(WINE_GUI_PREFIX);
    }
    static void TearDownTestSuite() { desktop().reset(); }

protected:
    void SetUp() override
    {
        if (!setupProblem().empty()) {
            if (programs().empty()) {
                GTEST_SKIP() << setupProblem();
            }
            FAIL() << setupProblem();
        }
        const fs::path exe = programs() / (std::string(profile().version.fileName) + ".exe");
        ASSERT_TRUE(fs::exists(exe)) << exe << " is missing";
    }

    const EditionProfile& profile() const { return *GetParam(); }
    // A helper program built beside the two programs.
    fs::path besideThePrograms(const char* exeName) const { return programs() / exeName; }
    bool current() const { return &profile() == &currentEdition; }
    QString caption() const { return formText(profile().windowCaption); }
    QString boxTitle() const { return formText(profile().messageTitle); }
    WineDesktop& x() const { return *desktop(); }

    std::unique_ptr<WineProgram> start(const fs::path& programFolder) const
    {
        return std::make_unique<WineProgram>(
            x(), programs() / (std::string(profile().version.fileName) + ".exe"), programFolder);
    }

    // The plane list takes the focus with a click; each Down key chooses the
    // next plane, the first one the first plane.
    void choosePlaneAndGo(const QString& selection, std::string_view code,
                          const WineDesktop* on = nullptr) const
    {
        const WineDesktop& x = on != nullptr ? *on : this->x();
        const SelectionForm layout = designedSelectionForm(currentEdition);
        const auto plane = std::find_if(basePlaneTable.begin(), basePlaneTable.end(),
                                        [&](const BasePlane& p) { return p.code == code; });
        ASSERT_NE(plane, basePlaneTable.end());
        x.clickAt(selection, layout.sspanel1.rect.left + layout.combo1.rect.left + 300,
                  layout.sspanel1.rect.top + layout.combo1.rect.top +
                      layout.combo1.rect.height / 2);
        for (auto i = basePlaneTable.begin(); i <= plane; ++i) {
            x.key(QStringLiteral("Down"));
        }
        x.clickAt(
            selection,
            layout.sspanel1.rect.left + layout.command1.rect.left + layout.command1.rect.width / 2,
            layout.sspanel1.rect.top + layout.command1.rect.top + layout.command1.rect.height / 2);
    }

    void clickCancel(const QString& selection) const
    {
        const SelectionForm layout = designedSelectionForm(currentEdition);
        x().clickAt(
            selection,
            layout.sspanel1.rect.left + layout.command2.rect.left + layout.command2.rect.width / 2,
            layout.sspanel1.rect.top + layout.command2.rect.top + layout.command2.rect.height / 2);
    }

    void clickControl(const QString& window, const TwipsRect& rect, int settleMilliseconds = 700,
                      const WineDesktop* on = nullptr) const
    {
        (on != nullptr ? *on : x())
            .clickAt(window, rect.left + rect.width / 2, rect.top + rect.height / 2,
                     settleMilliseconds);
    }

    // A program started on the game folder, the Bf 109E-4 chosen and GO
    // pressed: its gallery window. Fails the test where a window is missing.
    struct AtTheGallery {
        std::unique_ptr<WineProgram> program;
        QString gallery;
    };
    void openGalleryOf109E(AtTheGallery& at, const fs::path& programFolder) const
    {
        at.program = start(programFolder);
        const auto selection = x().window(caption(), {}, windowWait);
        ASSERT_TRUE(selection) << at.program->output().toStdString();
        choosePlaneAndGo(*selection, "109E");
        const auto gallery = x().window(caption(), *selection);
        ASSERT_TRUE(gallery) << "no gallery window";
        at.gallery = *gallery;
    }

    // The gallery's form as it shows that many skins (1 to 20) on one page.
    GalleryForm galleryFormFor(int skins) const
    {
        GalleryForm form = designedGalleryForm(profile());
        shortLayout(form, skins);
        return form;
    }

    // Skin 12 is the last cell of the one page that twelve skins fill.
    void loadSkin12(const QString& gallery, int settleMilliseconds = 700) const
    {
        const GalleryForm form = galleryFormFor(12);
        clickControl(gallery, form.image[11].rect);
        clickControl(gallery, form.command1[gallery::loadButton].rect, settleMilliseconds);
    }

    // With PAINTLOUPE_SCREENSHOTS set, the screen is kept there for people
    // to look at, as <program>-<what>.png.
    void keepScreenshot(const char* what, const WineDesktop* on = nullptr) const
    {
        const char* folder = std::getenv("PAINTLOUPE_SCREENSHOTS");
        if (folder != nullptr && *folder != '\0') {
            const fs::path file =
                fs::path(folder) / (std::string(profile().version.fileName) + "-" + what + ".png");
            (on != nullptr ? *on : x()).screenshot().save(QString::fromStdString(file.string()));
        }
    }

    // The colour in the middle of a gallery cell, as the screen shows it.
    QColor cellColour(const QString& gallery, const TwipsRect& cell) const
    {
        const QRect client = x().clientArea(gallery);
        const QImage screen = x().screenshot();
        return screen.pixelColor(client.x() + twipsToPixels(cell.left + cell.width / 2),
                                 client.y() + twipsToPixels(cell.top + cell.height / 2));
    }

private:
    static std::unique_ptr<WineDesktop>& desktop()
    {
        static std::unique_ptr<WineDesktop> instance;
        return instance;
    }
    static std::string& setupProblem()
    {
        static std::string problem;
        return problem;
    }
    static fs::path& programs()
    {
        static fs::path folder;
        return folder;
    }
};

void writePicture(const fs::path& path, Qt::GlobalColor colour)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "JPG"));
}

// A game folder as players have it: eaw.ini, the program's folder, the
// skin store Addons\Flugzeuge (which the program reaches as its short
// name Flugze~1), the game's own skin files of the Bf 109E-4, and files of
// another plane. Skin 12 has all four kinds of skin file.
struct GameFolder {
    TempFolder root;
    GameFolderBuilder builder{root, "EAW"};
    fs::path game = builder.game();
    fs::path programFolder;

    GameFolder()
    {
        builder.gameFile("eaw.ini", "[eaw]\r\n");
        builder.gameFile("P109E01.tpc", "stock texture 01");
        builder.gameFile("P109E03.tpc", "stock texture 03");
        builder.gameFile("Load190A.dat", "load of the Fw 190");
        builder.gameFile("P190A01.tpc", "Fw 190 texture");
        programFolder = builder.gameFolder("Paintloupe");
    }
    void skin(int number, std::string_view code, Qt::GlobalColor colour) const
    {
        builder.descriptor(
            number,
            Descriptor::quotedLine(code, "Skin " + std::to_string(number)).withIgnored("x", "y"));
        writePicture(builder.picture(number, ""), colour);
    }
    // Skins 1 to 12, an unbroken run (which the earlier edition needs to
    // count), the last one with its files.
    void twelveSkinsOf109E() const
    {
        for (int number = 1; number <= 12; ++number) {
            skin(number, "109E", Qt::red);
        }
        skinFilesOf12();
    }
    void skinFilesOf12() const
    {
        builder.skinFile(12, "P109E01.tpc", "skin 12 texture 01");
        builder.skinFile(12, "P109E02.tpc", "skin 12 texture 02");
        builder.skinFile(12, "P109E.3dz", "skin 12 model");
        builder.skinFile(12, "Load109E.dat", "skin 12 load");
    }
};

// What "Load to EAW" of skin 12 leaves in the game folder: the current
// edition replaces the plane's skin files, the earlier one only copies the
// .tpc and .3dz files over.
FolderSnapshot afterInstallingSkin12(FolderSnapshot game, bool currentEditionRules)
{
    if (currentEditionRules) {
        game.erase("P109E03.tpc");
        game.erase("Load190A.dat");
        game["Load109E.dat"] = "skin 12 load";
    }
    game["P109E01.tpc"] = "skin 12 texture 01";
    game["P109E02.tpc"] = "skin 12 texture 02";
    game["P109E.3dz"] = "skin 12 model";
    return game;
}

// The game folder without the skin store and without the files the program
// keeps in its own folder: what an installation may change for the game.
FolderSnapshot gameFiles(const fs::path& game)
{
    FolderSnapshot files = snapshotOf(game);
    std::erase_if(files, [](const auto& entry) {
        return entry.first.starts_with("Addons/") || entry.first.starts_with("Paintloupe/Kept/");
    });
    return files;
}

// The game files that an installation from `before` to `after` deleted or
// overwrote, with the bytes they had: what it must keep.
FolderSnapshot replacedFiles(const FolderSnapshot& before, const FolderSnapshot& after)
{
    FolderSnapshot replaced;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != bytes) {
            replaced[name] = bytes;
        }
    }
    return replaced;
}

// An installation runs to its end in the program's own time.
FolderSnapshot gameFilesOnceSettledAs(const fs::path& game, const FolderSnapshot& expected)
{
    FolderSnapshot files;
    for (int tries = 0; tries < 60; ++tries) {
        files = gameFiles(game);
        if (files == expected) {
            break;
        }
        QThread::msleep(250);
    }
    return files;
}

bool mostly(const QColor& colour, const QColor& w)
{
    return std::abs(colour.red() - w.red()) < 60 && std::abs(colour.green() - w.green()) < 60 &&
           std::abs(colour.blue() - w.blue()) < 60;
}

// Three full pages: skins 1-20 red, 21-40 green, 41-60 blue.
Qt::GlobalColor pageColour(int number)
{
    return number <= 20 ? Qt::red : number <= 40 ? Qt::green : Qt::blue;
}

TEST_P(WindowsPrograms, ChoosePageInstallCancelAsAPlayerDoes)
{
    GameFolder folder;
    for (int number = 1; number <= 60; ++number) {
        folder.skin(number, "109E", pageColour(number));
    }
    folder.skinFilesOf12();
    const FolderSnapshot before = gameFiles(folder.game);
    const FolderSnapshot store = snapshotOf(folder.game / "Addons");

    auto program = start(folder.programFolder);
    const auto selection = x().window(caption(), {}, windowWait);
    ASSERT_TRUE(selection) << "no selection window; the program said:\n"
                           << program->output().toStdString();
    // Centred on the screen, frame included.
    const QRect outer = x().outerArea(*selection);
    EXPECT_NEAR(outer.center().x(), WineDesktop::screenWidth / 2, 3) << outer.x();
    EXPECT_NEAR(outer.center().y(), WineDesktop::screenHeight / 2, 3) << outer.y();

    keepScreenshot("selection");

    choosePlaneAndGo(*selection, "109E");
    const auto gallery = x().window(caption(), *selection);
    ASSERT_TRUE(gallery) << "no gallery window";
    ASSERT_TRUE(x().noWindow(boxTitle(), 1000)) << "a message box is open";
    keepScreenshot("gallery");
    // At the screen's top-left corner. Wine sizes the title bar itself and
    // the window manager draws its own, a few pixels apart.
    const QRect galleryOuter = x().outerArea(*gallery);
    EXPECT_LE(galleryOuter.x(), 1);
    EXPECT_LE(galleryOuter.y(), 4);

    const GalleryForm form = designedGalleryForm(profile());
    const TwipsRect firstCell = form.image[0].rect;
    // Three pages open on the next-to-last one.
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::green));
    clickControl(*gallery, form.command1[gallery::nextButton].rect);
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::blue));
    clickControl(*gallery, form.command1[gallery::previousButton].rect);
    clickControl(*gallery, form.command1[gallery::previousButton].rect);
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::red));

    // Skin 12 is cell 11 of the first page.
    clickControl(*gallery, form.image[11].rect);
    clickControl(*gallery, form.command1[gallery::loadButton].rect);
    const FolderSnapshot expected = afterInstallingSkin12(before, current());
    EXPECT_EQ(gameFilesOnceSettledAs(folder.game, expected), expected);
    EXPECT_EQ(x().window(boxTitle(), {}, 1500), std::nullopt)
        << "a successful installation says nothing";
    // What it replaced is kept in the program's folder, to be put back; the
    // sets are swapped in once the game files are in place, before the
    // journal folder goes.
    for (int tries = 0; tries < 60 && fs::exists(folder.game / ".paintloupe-undo"); ++tries) {
        QThread::msleep(250);
    }
    FolderSnapshot kept = snapshotOf(folder.programFolder / "Kept" / "109E" / "original");
    kept.erase("manifest.txt");
    // Another plane's Load file that the installation deleted is kept with
    // that plane (the earlier edition deletes none).
    const fs::path otherPlaneSet = folder.programFolder / "Kept" / "190A" / "original";
    if (fs::exists(otherPlaneSet)) {
        FolderSnapshot otherPlane = snapshotOf(otherPlaneSet);
        otherPlane.erase("manifest.txt");
        kept.merge(otherPlane);
    }
    EXPECT_EQ(kept, replacedFiles(before, expected));
    EXPECT_TRUE(snapshotOf(folder.game / "Addons") == store) << "the skin store was changed";

    // Cancel goes back to a new selection window; its Cancel ends the program.
    clickControl(*gallery, form.command1[gallery::cancelButton].rect);
    const auto again = x().window(caption(), *gallery);
    ASSERT_TRUE(again) << "Cancel showed no selection window";
    clickCancel(*again);
    EXPECT_TRUE(program->endsCleanly(15000)) << program->output().toStdString();
}

TEST_P(WindowsPrograms, DamagedDescriptorGivesItsBoxAndNoGallery)
{
    GameFolder folder;
    folder.skin(1, "109E", Qt::red);
    // Three fields only.
    folder.builder.rawDescriptor(2, "\"x\",\"y\",\"Plane:    109E\"\r\n");

    auto program = start(folder.programFolder);
    const auto selection = x().window(caption(), {}, windowWait);
    ASSERT_TRUE(selection) << program->output().toStdString();
    choosePlaneAndGo(*selection, "109E");
    const auto box = x().window(boxTitle());
    ASSERT_TRUE(box) << "no message box";
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(x().noWindow(boxTitle(), 5000)) << "OK did not close the box";
    EXPECT_EQ(x().window(caption(), *selection, 2000), std::nullopt) << "a gallery opened";
    ASSERT_TRUE(program->running());
    clickCancel(*selection);
    EXPECT_TRUE(program->endsCleanly(15000)) << program->output().toStdString();
}

TEST_P(WindowsPrograms, ReadOnlyGameFileFailsTheInstallationAndKeepsTheFolder)
{
    GameFolder folder;
    folder.twelveSkinsOf109E();
    // Wine shows a file without write permission as read-only.
    makeReadOnly(folder.game / "P109E01.tpc");
    const FolderSnapshot before = gameFiles(folder.game);

    AtTheGallery at;
    ASSERT_NO_FATAL_FAILURE(openGalleryOf109E(at, folder.programFolder));
    loadSkin12(at.gallery);
    const auto box = x().window(boxTitle());
    EXPECT_TRUE(box) << "the failed installation said nothing";
    x().key(QStringLiteral("Return"));
    EXPECT_EQ(gameFilesOnceSettledAs(folder.game, before), before);

    clickControl(at.gallery, galleryFormFor(12).command1[gallery::exitButton].rect);
    EXPECT_TRUE(at.program->endsCleanly(15000)) << at.program->output().toStdString();
}

// Wine hands a Windows print job to CUPS; the stage points it at a CUPS
// server of the tests' own whose queue writes each job to one file.
TEST_P(WindowsPrograms, PrintPageDeliversOnePageShowingTheWindow)
{
    const char* output = std::getenv("PTL_PRINT_OUTPUT");
    if (output == nullptr || *output == '\0') {
        GTEST_SKIP() << "no CUPS server of the tests' own (PTL_PRINT_OUTPUT is not set; "
                        "scripts/test-windows-gui starts one with scripts/test-cups)";
    }
    const fs::path printed(output);
    std::error_code ignored;
    fs::remove(printed, ignored);
    GameFolder folder;
    for (int number = 1; number <= 3; ++number) {
        folder.skin(number, "109E", Qt::blue);
    }

    AtTheGallery at;
    ASSERT_NO_FATAL_FAILURE(openGalleryOf109E(at, folder.programFolder));
    const GalleryForm form = galleryFormFor(3);
    clickControl(at.gallery, form.command1[gallery::printButton].rect);
    EXPECT_EQ(x().window(boxTitle(), {}, 2000), std::nullopt) << "printing failed with a box";

    // The job is done when the file stops growing.
    std::uintmax_t size = 0;
    for (int tries = 0; tries < 120; ++tries) {
        QThread::msleep(500);
        const std::uintmax_t now = fs::exists(printed) ? fs::file_size(printed, ignored) : 0;
        if (now > 0 && now == size) {
            break;
        }
        size = now;
    }
    ASSERT_GT(size, 0U) << "nothing was printed";
    const QString pdf = QString::fromStdString(printed.string());
    const QString pages = x().run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))))
        << pages.toStdString();
    // What is on the page is the window: its orange background and the
    // blue thumbnails.
    const QString png = pdf + QStringLiteral(".page");
    x().run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull()) << "the printed file is not a PDF page";
    int background = 0;
    int thumbnails = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            background += mostly(c, QColor(255, 192, 128));
            thumbnails += mostly(c, Qt::blue);
        }
    }
    const int all = page.width() * page.height();
    EXPECT_GT(background, all / 20);
    EXPECT_GT(thumbnails, all / 200);

    clickControl(at.gallery, form.command1[gallery::exitButton].rect);
    EXPECT_TRUE(at.program->endsCleanly(15000)) << at.program->output().toStdString();
}

// The size of the temporary file of a copy under way, if there is one.
std::optional<std::uintmax_t> temporaryFileSize(const fs::path& keepingFolder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(keepingFolder, error)) {
        if (entry.path().extension() == ".tmp") {
            const std::uintmax_t size = entry.file_size(error);
            if (!error) {
                return size;
            }
        }
    }
    return std::nullopt;
}

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = line.trimmed();
    }
    return lines;
}

// The program dies (SIGKILL) while it copies a large skin file into the game
// folder; started again, it puts the folder back and says so in one box.
TEST_P(WindowsPrograms, KilledMidCopyPutsTheGameFolderBackAtTheNextStart)
{
    GameFolder folder;
    folder.twelveSkinsOf109E();
    constexpr std::size_t mebibytes = 300;
    writeLarge(folder.builder.skinFile(12, "P109E01.tpc", ""), mebibytes, 'a');
    writeLarge(folder.builder.skinFile(12, "P109E02.tpc", ""), mebibytes, 'b');
    // A replaced file in a letter case of its own and a read-only file: both
    // must come back exactly so.
    fs::rename(folder.game / "P109E01.tpc", folder.game / "p109e01.TPC");
    makeReadOnly(folder.game / "P190A01.tpc");
    const FolderSnapshot before = digestOf(folder.game);
    const fs::path keeping = folder.game / ".paintloupe-undo";

    {
        AtTheGallery at;
        ASSERT_NO_FATAL_FAILURE(openGalleryOf109E(at, folder.programFolder));
        loadSkin12(at.gallery, 0);

        std::optional<std::uintmax_t> written;
        QElapsedTimer timer;
        timer.start();
        while (!(written && *written > 0) && timer.elapsed() < 20000) {
            written = temporaryFileSize(keeping);
        }
        ASSERT_TRUE(written && *written > 0) << "no copy was seen under way";
        ASSERT_TRUE(at.program->killAtOnce()) << "the program could not be killed";
        std::cout << "[ killed   ] with " << (*written >> 10) << " KiB of a " << mebibytes
                  << " MiB copy written\n";
        EXPECT_TRUE(temporaryFileSize(keeping)) << "the copy was complete before the kill";
        // Hidden in Explorer too, not only by its dot: wine keeps the
        // attributes a program sets in the extended attribute
        // user.DOSATTRIB (and reports every dot name hidden besides).
        char attributes[32] = {};
        if (::getxattr(keeping.c_str(), "user.DOSATTRIB", attributes, sizeof attributes - 1) > 0) {
            EXPECT_NE(std::strtoul(attributes, nullptr, 16) & 0x2, 0u)
                << "the journal folder is not hidden: " << attributes;
        } else {
            EXPECT_EQ(errno, ENOTSUP) << "the journal folder has no DOS attributes";
        }
        // The file being replaced is there, old or new, never missing.
        const FolderSnapshot atTheKill = digestOf(folder.game);
        EXPECT_NE(atTheKill, before) << "the kill left nothing to put back";
        const auto old = atTheKill.find("p109e01.TPC");
        const auto installed = atTheKill.find("P109E01.tpc");
        ASSERT_TRUE((old == atTheKill.end()) != (installed == atTheKill.end()))
            << "not exactly one P109E01.tpc at the kill";
        EXPECT_TRUE(old != atTheKill.end()
                        ? old->second == before.at("p109e01.TPC")
                        : installed->second == before.at("Addons/Flugzeuge/12_P109E01.tpc"));
    }

    auto again = start(folder.programFolder);
    const auto box = x().window(boxTitle(), {}, windowWait);
    ASSERT_TRUE(box) << "no box at the next start; the program said:\n"
                     << again->output().toStdString();
    EXPECT_EQ(digestOf(folder.game), before) << "the folder was not back when the box showed";
    // A Windows message box copies its title and text with Ctrl+C.
    x().key(QStringLiteral("ctrl+c"));
    const QStringList copied = linesOf(x().clipboardText());
    EXPECT_TRUE(copied.contains(boxTitle())) << copied.join(u'|').toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral(
        "The installation of skin 12 was interrupted. The game folder has been put back as it "
        "was before.")))
        << copied.join(u'|').toStdString();
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(x().noWindow(boxTitle(), 5000)) << "OK did not close the box";

    const auto selection = x().window(caption(), {}, windowWait);
    ASSERT_TRUE(selection) << "no selection window after the box";
    EXPECT_EQ(digestOf(folder.game), before);
    EXPECT_FALSE(fs::exists(keeping));
    clickCancel(*selection);
    EXPECT_TRUE(again->endsCleanly(15000)) << again->output().toStdString();
}

// No mouse at all: the plane list has the focus at the start, the gallery's
// thumbnails after GO; Tab, the arrow keys, Space and Enter page, select
// skin 12 and install it, and Enter on Exit ends the program.
TEST_P(WindowsPrograms, KeyboardOnlyPagesSelectsAndInstallsASkin)
{
    GameFolder folder;
    for (int number = 1; number <= 30; ++number) {
        folder.skin(number, "109E", pageColour(number));
    }
    folder.skinFilesOf12();
    const FolderSnapshot before = gameFiles(folder.game);

    auto program = start(folder.programFolder);
    const auto selection = x().window(caption(), {}, windowWait);
    ASSERT_TRUE(selection) << program->output().toStdString();
    const auto plane = std::find_if(basePlaneTable.begin(), basePlaneTable.end(),
                                    [](const BasePlane& p) { return p.code == "109E"; });
    for (auto i = basePlaneTable.begin(); i <= plane; ++i) {
        x().key(QStringLiteral("Down"));
    }
    x().key(QStringLiteral("Tab"));
    x().key(QStringLiteral("Return"));
    const auto gallery = x().window(caption(), *selection);
    ASSERT_TRUE(gallery) << "no gallery window";
    ASSERT_TRUE(x().noWindow(boxTitle(), 1000)) << "a message box is open";
    const GalleryForm form = designedGalleryForm(profile());
    const TwipsRect firstCell = form.image[0].rect;
    // Two pages: page 1. The thumbnails have the focus; Tab to Cancel, then
    // Next Page.
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::red));
    x().key(QStringLiteral("Tab"));
    x().key(QStringLiteral("Tab"));
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::green)) << "Next Page";
    // Next Page is disabled on the last page: the focus is on Previous Page.
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(mostly(cellColour(*gallery, firstCell), Qt::red)) << "Previous Page";
    keepScreenshot("keyboard-page-1");
    // From Next Page past Exit and Print Page to the first thumbnail; two
    // rows down and one right is cell 11, skin 12.
    for (const char* key : {"Tab", "Tab", "Tab", "Down", "Down", "Right", "space"}) {
        x().key(QString::fromLatin1(key));
    }
    keepScreenshot("keyboard-selected");
    // The grid is one stop: Tab goes around to Load to EAW.
    x().key(QStringLiteral("Tab"));
    x().key(QStringLiteral("Return"));
    const FolderSnapshot expected = afterInstallingSkin12(before, current());
    EXPECT_EQ(gameFilesOnceSettledAs(folder.game, expected), expected);
    EXPECT_EQ(x().window(boxTitle(), {}, 1500), std::nullopt);
    // Cancel, Next Page, then Exit (Previous Page is disabled on page 1).
    for (int k = 0; k < 3; ++k) {
        x().key(QStringLiteral("Tab"));
    }
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(program->endsCleanly(15000)) << program->output().toStdString();
}

// Another program that holds files open without sharing, as the running
// game holds its skin files (hold-open.exe, which scripts/test-windows-gui
// builds beside the programs). Null, with a failure, when it could not.
std::unique_ptr<WineProgram> holdOpen(const WineDesktop& desktop, const fs::path& helper,
                                      const fs::path& listFolder,
                                      const std::vector<fs::path>& files)
{
    {
        std::ofstream list(listFolder / "hold-open.txt");
        for (const fs::path& file : files) {
            std::string windowsPath = "Z:" + file.string();
            std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
            list << windowsPath << "\n";
        }
    }
    fs::remove(listFolder / "held.txt");
    fs::remove(listFolder / "not-held.txt");
    auto holder = std::make_unique<WineProgram>(desktop, helper, listFolder);
    QElapsedTimer timer;
    timer.start();
    while (!fs::exists(listFolder / "held.txt") && !fs::exists(listFolder / "not-held.txt") &&
           timer.elapsed() < windowWait) {
        QThread::msleep(100);
    }
    if (!fs::exists(listFolder / "held.txt")) {
        std::ifstream reason(listFolder / "not-held.txt");
        std::string why;
        std::getline(reason, why);
        ADD_FAILURE() << "the files were not held: " << why << holder->output().toStdString();
        return nullptr;
    }
    return holder;
}

// The running game holds its files: "Load to EAW" says so in a sentence of
// its own and leaves the folder as it was, and once the game is closed the
// same click installs. A descriptor held at GO is named the same way.
TEST_P(WindowsPrograms, FilesTheGameHoldsOpenAreSaidToBeInUse)
{
    const fs::path helper = besideThePrograms("hold-open.exe");
    if (!fs::exists(helper)) {
        GTEST_SKIP() << "no hold-open.exe beside the programs (scripts/test-windows-gui builds it)";
    }
    GameFolder folder;
    folder.twelveSkinsOf109E();
    const FolderSnapshot before = gameFiles(folder.game);
    TempFolder lists;
    {
        auto game = holdOpen(x(), helper, lists.path(), {folder.game / "P109E01.tpc"});
        ASSERT_TRUE(game);
        AtTheGallery at;
        ASSERT_NO_FATAL_FAILURE(openGalleryOf109E(at, folder.programFolder));
        loadSkin12(at.gallery);
        const auto box = x().window(boxTitle());
        ASSERT_TRUE(box) << "the failed installation said nothing";
        keepScreenshot("file-in-use");
        x().key(QStringLiteral("ctrl+c"));
        const QStringList copied = linesOf(x().clipboardText());
        EXPECT_TRUE(copied.contains(QStringLiteral("P109E01.tpc in the game folder is in use by "
                                                   "another program. Close the game and try "
                                                   "again.")))
            << copied.join(u'|').toStdString();
        EXPECT_TRUE(copied.contains(QStringLiteral("The game folder is as it was before.")))
            << copied.join(u'|').toStdString();
        x().key(QStringLiteral("Return"));
        EXPECT_TRUE(x().noWindow(boxTitle(), 5000)) << "OK did not close the box";
        EXPECT_EQ(gameFilesOnceSettledAs(folder.game, before), before);

        ASSERT_TRUE(game->killAtOnce()) << "the holding program could not be ended";
        loadSkin12(at.gallery);
        const FolderSnapshot expected = afterInstallingSkin12(before, current());
        EXPECT_EQ(gameFilesOnceSettledAs(folder.game, expected), expected);
        clickControl(at.gallery, galleryFormFor(12).command1[gallery::exitButton].rect);
        EXPECT_TRUE(at.program->endsCleanly(15000)) << at.program->output().toStdString();
    }
    if (!current()) {
        return; // the earlier edition's scan stops before a descriptor it cannot open
    }
    auto game = holdOpen(x(), helper, lists.path(), {folder.builder.store() / "5.dat"});
    ASSERT_TRUE(game);
    auto program = start(folder.programFolder);
    const auto selection = x().window(caption(), {}, windowWait);
    ASSERT_TRUE(selection) << program->output().toStdString();
    choosePlaneAndGo(*selection, "109E");
    const auto box = x().window(boxTitle());
    ASSERT_TRUE(box) << "GO said nothing";
    keepScreenshot("descriptor-in-use");
    x().key(QStringLiteral("ctrl+c"));
    const QStringList copied = linesOf(x().clipboardText());
    EXPECT_TRUE(
        copied.contains(QStringLiteral("Skin descriptor 5.dat is in use by another program.")))
        << copied.join(u'|').toStdString();
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(x().noWindow(boxTitle(), 5000)) << "OK did not close the box";
    clickCancel(*selection);
    EXPECT_TRUE(program->endsCleanly(15000)) << program->output().toStdString();
}

// The captions are drawn in the narrow font that lies beside the program
// where the system has no narrow face, as on a plain Windows: on a desktop
// of the test's own, whose prefix was made on a system with DejaVu as its
// only fonts (wine takes the Linux side's fonts into a prefix when it makes
// it), the same caption takes clearly less room than when the program runs
// from a folder without that file.
TEST_P(WindowsPrograms, CaptionsAreDrawnInTheFontBesideTheProgram)
{
    GameFolder folder;
    for (int number = 1; number <= 12; ++number) {
        folder.builder.descriptor(
            number, Descriptor::quotedLine("109E", "Schwarm of JG 26").withIgnored("x", "y"));
        writePicture(folder.builder.picture(number, ""), Qt::red);
    }
    const fs::path fonts = folder.root.path() / "dejavu-only";
    fs::create_directories(fonts);
    std::ofstream(fonts / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
        << "  <cachedir>" << (fonts / "cache").string() << "</cachedir>\n</fontconfig>\n";
    // For every process of that desktop, and only while it lives.
    struct OnlyDejaVu {
        QByteArray previous = qgetenv("FONTCONFIG_FILE");
        explicit OnlyDejaVu(const fs::path& file)
        {
            qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(file.string()));
        }
        ~OnlyDejaVu()
        {
            if (previous.isNull()) {
                qunsetenv("FONTCONFIG_FILE");
            } else {
                qputenv("FONTCONFIG_FILE", previous);
            }
        }
    } onlyDejaVu(fonts / "fonts.conf");
    WineDesktop plain;
    const std::string problem = plain.start(folder.root.path() / "prefix");
    ASSERT_EQ(problem, "");

    const GalleryForm form = galleryFormFor(12);
    const auto inkWidth = [&](const fs::path& exe, const char* screenshot) {
        WineProgram program(plain, exe, folder.programFolder);
        const auto selection = plain.window(caption(), {}, windowWait);
        EXPECT_TRUE(selection) << program.output().toStdString();
        if (!selection) {
            return -1;
        }
        choosePlaneAndGo(*selection, "109E", &plain);
        const auto gallery = plain.window(caption(), *selection);
        EXPECT_TRUE(gallery) << "no gallery window";
        if (!gallery) {
            return -1;
        }
        keepScreenshot(screenshot, &plain);
        const QRect client = plain.clientArea(*gallery);
        const QImage screen = plain.screenshot();
        const TwipsRect& label = form.label[0].rect;
        // Inside the label's border.
        const QRect area =
            QRect(client.x() + twipsToPixels(label.left), client.y() + twipsToPixels(label.top),
                  twipsToPixels(label.width), twipsToPixels(label.height))
                .adjusted(3, 3, -3, -3);
        // The columns whose pixels differ from the label's background.
        const QColor background = screen.pixelColor(area.topLeft());
        int first = area.right() + 1;
        int last = area.left() - 1;
        for (int px = area.left(); px <= area.right(); ++px) {
            for (int py = area.top(); py <= area.bottom(); ++py) {
                if (!mostly(screen.pixelColor(px, py), background)) {
                    first = std::min(first, px);
                    last = std::max(last, px);
                }
            }
        }
        clickControl(*gallery, form.command1[gallery::exitButton].rect, 700, &plain);
        EXPECT_TRUE(program.endsCleanly(15000)) << program.output().toStdString();
        return last - first + 1;
    };

    const std::string exeName = std::string(profile().version.fileName) + ".exe";
    ASSERT_TRUE(fs::exists(besideThePrograms("LiberationSansNarrow-Regular.ttf")))
        << "scripts/build-windows puts the font beside the programs";
    const int withFont =
        inkWidth(besideThePrograms(exeName.c_str()), "captions-with-the-font-beside");
    TempFolder alone;
    fs::copy_file(besideThePrograms(exeName.c_str()), alone.path() / exeName);
    const int withoutFont = inkWidth(alone.path() / exeName, "captions-without-the-font");
    EXPECT_GT(withFont, 20);
    EXPECT_LT(withFont * 100, withoutFont * 90) << withFont << " pixels against " << withoutFont;
}

// The game under virtualization has left a copy of a skin file in the
// player's VirtualStore folder: "Load to EAW" asks first, No is the default
// and changes nothing; Yes installs.
TEST_P(WindowsPrograms, AVirtualStoreCopyIsNamedBeforeTheInstallation)
{
    GameFolder folder;
    folder.twelveSkinsOf109E();
    const FolderSnapshot before = gameFiles(folder.game);
    // %LOCALAPPDATA%\VirtualStore\<game folder without its drive>; the
    // game folder is on wine's drive Z:, the root of the Unix file system.
    fs::path users = fs::path(WINE_GUI_PREFIX) / "drive_c" / "users";
    fs::path user;
    for (const auto& entry : fs::directory_iterator(users)) {
        if (entry.path().filename() != "Public") {
            user = entry.path();
        }
    }
    ASSERT_FALSE(user.empty()) << "no user folder in the prefix";
    const fs::path virtualStore = user / "AppData" / "Local" / "VirtualStore";
    const fs::path copies = virtualStore / folder.game.relative_path();
    fs::create_directories(copies);
    std::ofstream(copies / "P109E01.tpc") << "the game's own copy";

    AtTheGallery at;
    ASSERT_NO_FATAL_FAILURE(openGalleryOf109E(at, folder.programFolder));
    loadSkin12(at.gallery);
    const auto box = x().window(boxTitle());
    ASSERT_TRUE(box) << "no question before the installation";
    keepScreenshot("virtualstore");
    x().key(QStringLiteral("ctrl+c"));
    const QString copied = x().clipboardText();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nP109E01.tpc"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\\VirtualStore\\"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Install skin 12 all the same?")))
        << copied.toStdString();
    x().key(QStringLiteral("Return")); // No, the default
    EXPECT_TRUE(x().noWindow(boxTitle(), 5000)) << "the box stayed";
    EXPECT_EQ(gameFilesOnceSettledAs(folder.game, before), before) << "No changed the folder";

    loadSkin12(at.gallery);
    ASSERT_TRUE(x().window(boxTitle())) << "no question the second time";
    x().key(QStringLiteral("alt+y"));
    const FolderSnapshot expected = afterInstallingSkin12(before, current());
    EXPECT_EQ(gameFilesOnceSettledAs(folder.game, expected), expected) << "Yes did not install";
    clickControl(at.gallery, galleryFormFor(12).command1[gallery::exitButton].rect);
    EXPECT_TRUE(at.program->endsCleanly(15000)) << at.program->output().toStdString();
    fs::remove_all(virtualStore);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, WindowsPrograms,
                         ::testing::Values(&currentEdition, &earlierEdition), [](const auto& info) {
                             return std::string(info.param->version.fileName);
                         });

} // namespace
} // namespace ptl::test
