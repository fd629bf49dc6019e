// SPDX-License-Identifier: GPL-3.0-or-later
// Print Page on a real CUPS server of the tests' own (scripts/test-cups).
// Each case runs in a process of its own: libcups reads CUPS_SERVER once.
#include "GalleryGuiFixture.h"
#include "edition/Editions.h"

#include "CupsServerLog.h"
#include "gallery/qt/DefaultPrinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace ptl::test {
namespace {

class GalleryOnRealPrinter : public GalleryGui {
protected:
    DefaultPrinter defaultPrinter;
    ProgramWindows realWindows{state, currentEdition, desktop, defaultPrinter};

    GalleryWindow& openReal()
    {
        realWindows.loadGallery();
        return *realWindows.galleryWindow();
    }

    void TearDown() override
    {
        realWindows.unloadGallery();
        GalleryGui::TearDown();
    }
};

// The job's file once the server has written all of it.
QByteArray waitForPrintedFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray content;
    while (timer.elapsed() < 30000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
            if (content.trimmed().endsWith("%%EOF")) {
                return content;
            }
        }
        QThread::msleep(100);
    }
    return content;
}

TEST_F(GalleryOnRealPrinter, PrintPageSendsOnePageOfTheWindowToTheDefaultPrinter)
{
    const QString output = qEnvironmentVariable("PTL_PRINT_OUTPUT");
    ASSERT_FALSE(output.isEmpty()) << "run through ctest: the server fixture sets PTL_PRINT_OUTPUT";
    ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull()) << cupsServerLogTail();
    EXPECT_EQ(QPrinterInfo::defaultPrinter().printerName(), "ptltest");

    result(30);
    GalleryWindow& g = openReal();
    QTest::mouseClick(g.command1(5), Qt::LeftButton);
    EXPECT_TRUE(desktop.messages.empty());

    const QByteArray printed = waitForPrintedFile(output);
    ASSERT_TRUE(printed.startsWith("%PDF") || printed.startsWith("%!PS"))
        << "the printed file begins with \"" << printed.left(40).toStdString() << "\"; "
        << cupsServerLogTail();
    if (printed.startsWith("%PDF")) {
        const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))
                               .globalMatch(QString::fromLatin1(printed));
        int count = 0;
        for (auto it = pages; it.hasNext(); it.next()) {
            ++count;
        }
        EXPECT_EQ(count, 1);

        // What is on that page is the window: its background colour fills
        // most of the printed picture.
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        if (!pdftoppm.isEmpty()) {
            const QString png = output + ".page";
            ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "30", "-png", "-singlefile", output, png}),
                      0);
            QImage page(png + ".png");
            ASSERT_FALSE(page.isNull());
            // The printed picture: everything that is not paper.
            QRect printedArea;
            int background = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    if (c.red() < 245 || c.green() < 245 || c.blue() < 245) {
                        printedArea |= QRect(x, y, 1, 1);
                    }
                    background += near(c, QColor(255, 192, 128));
                }
            }
            // The window's background fills a good part of it, and it is
            // the window scaled to the paper's width with its aspect kept.
            EXPECT_GT(background, printedArea.width() * printedArea.height() / 6);
            EXPECT_GT(printedArea.width(), page.width() * 85 / 100);
            const double windowAspect = double(g.width()) / g.height();
            const double printedAspect = double(printedArea.width()) / printedArea.height();
            EXPECT_NEAR(printedAspect, windowAspect, 0.05);
        }
    }
    // The window goes on as before.
    QTest::mouseClick(g.command1(2), Qt::LeftButton);
    EXPECT_EQ(g.label1(0)->text(), "121 - Skin 20");
}

// The box Print Page shows, and the gallery going on after it.
void expectPrintFailureBox(RecordingDesktop& desktop, GalleryWindow& g,
                           const std::string& description)
{
    desktop.messages.clear();
    QTest::mouseClick(g.command1(5), Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "PtL - Error 482:\r\n" + description);
    EXPECT_EQ(desktop.messages[0].title, "PtL31");
    EXPECT_EQ(desktop.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(g.isVisible());
}

// A queue command of CUPS (in /usr/sbin, often not on a user's PATH), run
// against the tests' own server that CUPS_SERVER names.
void queueCommand(const QString& command, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(command).isEmpty()
                                ? QStandardPaths::findExecutable(command, {"/usr/sbin", "/sbin"})
                                : QStandardPaths::findExecutable(command);
    ASSERT_FALSE(program.isEmpty()) << command.toStdString() << " is not installed";
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0)
        << command.toStdString() << ": " << process.readAllStandardError().toStdString();
}

// Every job the server has, pending, held or done.
QString jobsOfTheServer()
{
    QProcess lpstat;
    lpstat.start(QStandardPaths::findExecutable("lpstat"), {"-W", "all", "-o"});
    lpstat.waitForFinished(20000);
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed();
}

TEST_F(GalleryOnRealPrinter, RefusingStoppedAndRemovedPrintersEachGiveTheBox)
{
    ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull())
        << "run through ctest: the server fixture sets CUPS_SERVER";
    result(30);
    GalleryWindow& g = openReal();

    queueCommand("cupsreject", {"ptltest"});
    expectPrintFailureBox(desktop, g, "The printer ptltest is not accepting jobs.");
    queueCommand("cupsaccept", {"ptltest"});

    // A stopped queue would take the job and keep it: nothing is sent.
    queueCommand("cupsdisable", {"ptltest"});
    expectPrintFailureBox(desktop, g, "The printer ptltest is stopped. Nothing was printed.");
    EXPECT_EQ(jobsOfTheServer(), "");
    queueCommand("cupsenable", {"ptltest"});

    queueCommand("lpadmin", {"-x", "ptltest"});
    expectPrintFailureBox(desktop, g, "No default printer is set up");

    QTest::mouseClick(g.command1(2), Qt::LeftButton);
    EXPECT_EQ(g.label1(0)->text(), "121 - Skin 20");
    EXPECT_FALSE(g.command1(2)->isEnabled());
}

TEST_F(GalleryOnRealPrinter, PrintSystemThatDoesNotAnswerGivesTheBox)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull())
        << "run through ctest: this case points CUPS_SERVER at a server that does not exist";
    result(30);
    GalleryWindow& g = openReal();
    expectPrintFailureBox(desktop, g, "The print system does not answer.");
    QTest::mouseClick(g.command1(2), Qt::LeftButton);
    EXPECT_EQ(g.label1(0)->text(), "121 - Skin 20");
}

} // namespace
} // namespace ptl::test
