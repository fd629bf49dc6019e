// SPDX-License-Identifier: GPL-3.0-or-later
// The opening page's pictures, decoded while the box about more than 400
// skins is on screen: the opening shows what reading the files then gives,
// also when a file changed in between, in its bytes only (same size, same
// time of last change) or wholly.
#include "GalleryGuiFixture.h"

#include "gallery/qt/PagePictures.h"
#include "gallery/qt/PictureForecast.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace ptl::test {
namespace {

// Puts other bytes of the same length in place of the file's last ones and
// gives it back its time of last change.
void changeBytesOnly(const QString& path)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 64);
    // A JPEG of another colour, cut or padded to the length of the old one,
    // decodes to that colour: the scan data ends at its own marker.
    QImage other(QSize(256, 192), QImage::Format_RGB32);
    other.fill(QColor(0, 0, 255));
    QByteArray replacement;
    {
        QBuffer buffer(&replacement);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(other.save(&buffer, "JPEG", 60));
    }
    ASSERT_LE(replacement.size(), bytes.size());
    replacement.append(QByteArray(bytes.size() - replacement.size(), '\0'));
    file.seek(0);
    ASSERT_EQ(file.write(replacement), bytes.size());
    file.close();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadWrite));
    ASSERT_TRUE(again.setFileTime(changed, QFileDevice::FileModificationTime));
    again.close();
    ASSERT_EQ(QFileInfo(path).size(), bytes.size());
    ASSERT_EQ(QFileInfo(path).lastModified(), changed);
}

TEST_F(GalleryGui, APictureDecodedAheadIsTakenOnlyFromTheSameBytes)
{
    writeJpeg(store + "1.jpg", colourOfSkin(1));
    writeJpeg(store + "2.jpg", colourOfSkin(2));
    writeJpeg(store + "3.jpg", colourOfSkin(3));
    const auto file = [this](int n) { return (store + QString::number(n) + ".jpg").toStdString(); };
    const QSize size(133, 97);
    PictureForecast forecast({{file(1), size}, {file(2), size}, {file(3), size}, {file(4), size}});
    PagePictures::decodingPool().waitForDone(); // decoded ahead, then changed
    changeBytesOnly(store + "2.jpg");
    QFile::remove(store + "3.jpg");

    struct Row {
        int picture;
        QSize size;
        bool claimed;
        bool taken;
    } const rows[] = {
        {1, size, true, true},            // unchanged
        {1, size, false, false},          // claimed once only
        {2, size, true, false},           // other bytes, same size and time
        {3, size, true, false},           // gone
        {4, size, true, false},           // never there
        {1, QSize(60, 40), false, false}, // not at the size decoded
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture);
        PictureForecast::Ahead* ahead = forecast.claim(file(row.picture), row.size);
        ASSERT_EQ(ahead != nullptr, row.claimed);
        if (ahead == nullptr) {
            continue;
        }
        const std::optional<QImage> taken = PictureForecast::confirm(*ahead);
        ASSERT_EQ(taken.has_value(), row.taken);
        if (taken) {
            EXPECT_EQ(*taken, PagePictures::decodeAt(file(row.picture), row.size));
        }
    }
}

// Everything that the cells show after an opening, and the form's names.
struct Opened {
    std::vector<QImage> pictures;
    std::vector<std::string> names;
    std::vector<QString> captions;
};

Opened whatOpened(GalleryWindow& g)
{
    Opened opened;
    for (int k = 0; k < gallery::cellCount; ++k) {
        opened.pictures.push_back(g.image1(k)->pixmap().toImage());
        opened.names.push_back(g.form().image[k].picture);
        opened.captions.push_back(g.label1(k)->text());
    }
    return opened;
}

TEST_F(GalleryGui, AGalleryPreparedDuringTheBoxOpensAsOneMadeAtTheOpening)
{
    result(401); // opens on page 20: skins 481..500
    Opened atOnce = whatOpened(open());
    windows.unloadGallery();

    // Prepared in the box's event loop; a picture changes in its bytes only,
    // another goes, before the box is closed.
    windows.prepareGallery();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(windows.galleryWindow(), nullptr); // nothing is open yet
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible() && qobject_cast<const GalleryWindow*>(window) != nullptr);
    }
    PagePictures::decodingPool().waitForDone(); // the pictures decoded ahead
    changeBytesOnly(store + "483.jpg");
    QFile::remove(store + "486.jpg");
    GalleryWindow& g = open();
    const Opened prepared = whatOpened(g);
    EXPECT_TRUE(near(shownColour(g.image1(2)), QColor(0, 0, 255)));
    EXPECT_TRUE(near(shownColour(g.image1(5)), noPicColour));
    EXPECT_EQ(g.form().image[5].picture, state.skinDir + "NoPic.jpg");
    // The rest as the opening made at once showed it.
    atOnce.pictures[2] = prepared.pictures[2];
    atOnce.pictures[5] = prepared.pictures[5];
    atOnce.names[5] = prepared.names[5];
    for (int k = 0; k < gallery::cellCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(prepared.pictures[k], atOnce.pictures[k]);
        EXPECT_EQ(prepared.names[k], atOnce.names[k]);
        EXPECT_EQ(prepared.captions[k], atOnce.captions[k]);
    }
}

} // namespace
} // namespace ptl::test
