// SPDX-License-Identifier: GPL-3.0-or-later
// Each executable's name, version and window icon on the desktop.
#include "app/qt/ProgramIdentity.h"
#include "edition/Editions.h"

#include "app/qt/IconOnFirstUse.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include <gtest/gtest.h>

// The program's resources live in a static library: pulled in by name.
static void loadProgramResources()
{
    Q_INIT_RESOURCE(paintloupe);
}

namespace ptl {
namespace {

TEST(ProgramIdentity, NameVersionAndOneIconForBothEditions)
{
    struct Row {
        const EditionProfile* profile;
        const char* name;
        const char* version;
    };
    QImage firstIcon;
    for (const Row& row :
         {Row{&currentEdition, "PtL31", "3.01"}, Row{&earlierEdition, "Ploupe1", "1.00"}}) {
        SCOPED_TRACE(row.name);
        applyProgramIdentity(*row.profile);
        EXPECT_EQ(QApplication::applicationName(), row.name);
        EXPECT_EQ(QApplication::applicationVersion(), row.version);
        // A display name would be appended to every title bar, boxes included.
        EXPECT_EQ(QApplication::applicationDisplayName(), row.name);
        const QImage icon = QApplication::windowIcon().pixmap(32, 32).toImage();
        ASSERT_FALSE(icon.isNull());
        if (firstIcon.isNull()) {
            firstIcon = icon;
        } else {
            EXPECT_EQ(icon, firstIcon);
        }
    }
    QApplication::setApplicationName(QString());
    QApplication::setApplicationVersion(QString());
    QApplication::setWindowIcon(QIcon());
}

// Read at its first use, the icon answers as one read from the file at once:
// the program's icon, and a file that is not there.
TEST(ProgramIdentity, AnIconReadOnFirstUseAnswersAsOneReadAtOnce)
{
    loadProgramResources();
    for (const QString& file : {QStringLiteral(":/paintloupe/window-icon.png"),
                                QStringLiteral(":/paintloupe/no-such-icon.png")}) {
        SCOPED_TRACE(file.toStdString());
        const QIcon atOnce(file);
        const QIcon onFirstUse = iconOnFirstUse(file);
        EXPECT_EQ(onFirstUse.isNull(), atOnce.isNull());
        EXPECT_EQ(onFirstUse.availableSizes(), atOnce.availableSizes());
        for (const int side : {16, 32, 256}) {
            EXPECT_EQ(onFirstUse.actualSize(QSize(side, side)),
                      atOnce.actualSize(QSize(side, side)));
            EXPECT_EQ(onFirstUse.pixmap(side, side).toImage(), atOnce.pixmap(side, side).toImage());
            EXPECT_EQ(onFirstUse.pixmap(QSize(side, side), 2.0).toImage(),
                      atOnce.pixmap(QSize(side, side), 2.0).toImage());
        }
        QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
        QImage expected = painted;
        painted.fill(Qt::transparent);
        expected.fill(Qt::transparent);
        {
            QPainter onto(&painted);
            onFirstUse.paint(&onto, QRect(4, 4, 32, 32));
            QPainter ontoExpected(&expected);
            atOnce.paint(&ontoExpected, QRect(4, 4, 32, 32));
        }
        EXPECT_EQ(painted, expected);
    }
    EXPECT_FALSE(iconOnFirstUse(QStringLiteral(":/paintloupe/window-icon.png")).isNull());
}

// The mean difference of two pictures of one size, per channel, 0..255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int byte = 0; byte < x.width() * 4; ++byte) {
            sum += std::abs(x.constScanLine(row)[byte] - y.constScanLine(row)[byte]);
        }
    }
    return sum / (x.width() * x.height() * 4.0);
}

// Every window hands its icon to the window system at each size offered, in
// full (on X11 a property that the window manager reads as it frames the
// window): a few small sizes, each the program's icon at that size.
TEST(ProgramIdentity, TheWindowIconIsOfferedAtSmallSizesOnly)
{
    loadProgramResources();
    applyProgramIdentity(currentEdition);
    const QIcon icon = QApplication::windowIcon();
    const QImage original(QStringLiteral(PAINTLOUPE_SOURCE_DIR "/src/app/qt/icon.png"));
    ASSERT_FALSE(original.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_TRUE(sizes.contains(QSize(16, 16)));
    ASSERT_TRUE(sizes.contains(QSize(32, 32)));
    qint64 bytes = 0;
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        EXPECT_LE(size.width(), 128);
        bytes += 4 * (2 + qint64(size.width()) * size.height());
        const QImage picture = icon.pixmap(size).toImage();
        ASSERT_EQ(picture.size(), size);
        const QImage expected =
            original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(picture, expected), 6.0);
    }
    EXPECT_LE(bytes, 128 * 1024);
    QApplication::setApplicationName(QString());
    QApplication::setApplicationVersion(QString());
    QApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace ptl
