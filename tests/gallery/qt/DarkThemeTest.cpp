// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows and a message box under a dark theme (Fusion with a dark
// palette, light text on dark ground): the forms keep their designed light
// colours, so their text must keep its designed dark colour. Measured on
// what the widgets paint: the text's contrast with the ground it stands on.
#include "edition/Editions.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/GalleryWindow.h"
#include "selection/qt/SelectionFixture.h"
#include "state/qt/QtDesktop.h"

#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <map>

namespace ptl::test {
namespace {

double luminance(QColor colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between the text inside `area` of a grab and the ground it
// stands on: the ground is the commonest colour, the text the pixel that
// stands out most from it (the core of a stroke).
struct Measured {
    double ratio = 0;
    int textPixels = 0; // pixels other than the ground
};
Measured measure(const QImage& image, QRect area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb ground = 0;
    int most = 0;
    for (const auto& [rgb, count] : counts) {
        if (count > most) {
            most = count;
            ground = rgb;
        }
    }
    Measured measured;
    for (const auto& [rgb, count] : counts) {
        if (rgb != ground) {
            measured.textPixels += count;
            measured.ratio = std::max(measured.ratio, contrast(QColor(rgb), QColor(ground)));
        }
    }
    return measured;
}

// A label's text area in its own grab, in device pixels.
Measured measureLabel(QLabel* label)
{
    const QImage image = label->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect inside = label->contentsRect();
    return measure(image, QRect(qRound(inside.left() * ratio), qRound(inside.top() * ratio),
                                qRound(inside.width() * ratio), qRound(inside.height() * ratio)));
}

void expectReadable(QLabel* label)
{
    SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    ASSERT_TRUE(label->isVisible());
    const Measured measured = measureLabel(label);
    EXPECT_GT(measured.textPixels, 20) << "no text drawn";
    EXPECT_GE(measured.ratio, 4.5);
}

class DarkTheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStyle_ = QApplication::style()->name();
        previousPalette_ = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        dark.setColor(QPalette::ToolTipBase, QColor(20, 20, 20));
        dark.setColor(QPalette::ToolTipText, QColor(235, 235, 235));
        dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(dark);
    }
    void TearDown() override
    {
        QApplication::setPalette(previousPalette_);
        QApplication::setStyle(QStyleFactory::create(previousStyle_));
    }

private:
    QString previousStyle_;
    QPalette previousPalette_;
};

TEST_F(DarkTheme, BothWindowsAndAMessageBoxStayReadable)
{
    GameFolder game;
    game.addSkins(1, 7, "109E");
    Program program(currentEdition);
    program.load();
    SelectionWindow* selection = program.window();
    ASSERT_NE(selection, nullptr);
    expectReadable(selection->findChild<QLabel*>(QStringLiteral("Label1")));
    // "Wait, searching..." as it stands while GO searches.
    QLabel* waiting = selection->findChild<QLabel*>(QStringLiteral("Label2"));
    waiting->show();
    expectReadable(waiting);
    waiting->hide();

    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    program.pressGo();
    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    for (QLabel* heading : {gallery->label2(), gallery->label3(), gallery->label4()}) {
        expectReadable(heading);
    }
    for (int k = 0; k < 10; ++k) { // seven skins and three "No Skin" cells
        expectReadable(gallery->label1(k));
    }
    // The thumbnails' borders keep their designed black line too.
    const QImage cell = gallery->image1(0)->grab().toImage();
    EXPECT_EQ(cell.pixelColor(0, cell.height() / 2), QColor(Qt::black));
    // The buttons keep the platform's look: its own text on its own face.
    const QImage button = gallery->command1(1)->grab().toImage();
    EXPECT_GE(measure(button, QRect(QPoint(6, 6), button.size() - QSize(12, 12))).ratio, 4.5);
    // Menus and tooltips keep the platform's look too.
    QMenu menu(gallery);
    EXPECT_EQ(menu.palette().color(QPalette::Window), QColor(45, 45, 48));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(20, 20, 20));

    // A message box of the program, over the gallery.
    QtDesktop desktop;
    Measured boxText;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            boxText = measureLabel(text);
        }
        box->accept();
    });
    desktop.showMessage({std::string(gallery::noSkinChosenText), MessageIcon::Information,
                         std::string(currentEdition.messageTitle)});
    EXPECT_GT(boxText.textPixels, 20);
    EXPECT_GE(boxText.ratio, 4.5);
}

} // namespace
} // namespace ptl::test
