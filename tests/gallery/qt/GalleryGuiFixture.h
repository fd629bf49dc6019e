// SPDX-License-Identifier: GPL-3.0-or-later
// A real gallery window over a skin store of generated pictures. Each skin's
// picture is one solid colour, so a test can tell which picture a cell shows.
#pragma once

#include "app/qt/ProgramWindows.h"
#include "edition/Editions.h"
#include "gallery/qt/GalleryWindow.h"
#include "gallery/qt/WindowPrinter.h"
#include "state/Module1.h"
#include "support/qt/RecordingDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace ptl::test {

// The grab is taken during the call and stored before the result is returned, so a print told to
// fail is recorded too.
class RecordingPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget& window) override
    {
        printed.push_back(window.grab().toImage());
        return failure;
    }
    std::vector<QImage> printed;
    MaybeFailure failure;
};

inline QColor colourOfSkin(int number)
{
    // Steps of 37 degrees keep neighbouring skins apart: 101 gives 3737 % 360 = 137 and 102 gives
    // 174. Numbers must not be negative, as the remainder would then be no valid hue.
    return QColor::fromHsv((number * 37) % 360, 200, 220);
}
// Both placeholders are greys, so neither comes near a skin's strongly saturated colour.
inline const QColor noPicColour(40, 40, 40);
inline const QColor noSkinColour(250, 250, 250);

inline void writeJpeg(const QString& path, QColor colour, QSize size = QSize(256, 192))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A failed assertion leaves only this function; the caller carries on.
    ASSERT_TRUE(image.save(path, "JPEG", 95)) << path.toStdString();
}

// The colour in the middle of what a cell shows; invalid when it shows none.
inline QColor shownColour(const QLabel* cell)
{
    const QPixmap pixmap = cell->pixmap();
    if (pixmap.isNull()) {
        return {};
    }
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// JPEG is lossy, so each channel may differ by up to 11. An invalid colour matches nothing, which
// makes an empty cell fail the comparison.
inline bool near(QColor a, QColor b)
{
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) < 12 &&
           std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

class GalleryGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Saving an image does not create its folder, so this comes before the first writeJpeg.
        QDir(dir.path()).mkpath("store");
        store = dir.path() + "/store/";
        writeJpeg(store + "NoPic.jpg", noPicColour);
        writeJpeg(store + "NoSkin.jpg", noSkinColour);
        state.skinDir = QDir::toNativeSeparators(dir.path()).toStdString() + "\\store\\";
        state.planeName = "Bf 109E-4";
        state.planeCode = "109E";
    }

    void TearDown() override
    {
        // The window goes while the state, desktop and printer still exist; sending the deferred
        // deletions then finishes it off without waiting for an event loop.
        windows.unloadGallery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Skins numbered 101, 102, ...; with pictures unless told otherwise.
    void result(int n, bool pictures = true)
    {
        // Indices start at 0 but numbers at 101, so the first skin is 101 with the name "Skin 0".
        // Entries from n onwards stay as they were.
        for (int i = 0; i < n; ++i) {
            const int number = 101 + i;
            state.skinNumbers[i] = number;
            state.skinNumberTexts[i] = std::to_string(number);
            state.skinNames[i] = "Skin " + std::to_string(i);
            if (pictures) {
                writeJpeg(store + QString::number(number) + ".jpg", colourOfSkin(number));
            }
        }
        state.skinCount = static_cast<std::int16_t>(n);
    }

    // Call it after result(), and after any change to the names that the captions should show. The
    // reference holds until the gallery is unloaded.
    GalleryWindow& open()
    {
        windows.loadGallery();
        return *windows.galleryWindow();
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QTemporaryDir dir;
    QString store;
    Module1 state{currentEdition};
    RecordingDesktop desktop;
    RecordingPrinter printer;
    // Declared last because it is built from the members above; it is also destroyed first, and
    // the temporary folder last.
    ProgramWindows windows{state, currentEdition, desktop, printer};
};

} // namespace ptl::test
