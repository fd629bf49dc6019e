// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes show the program's own icons, sharp at the screen's
// scale, and never ask the style (and so the icon theme) for one.
#include "state/qt/BoxIcons.h"
#include "state/qt/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ptl {
namespace {

// Counts the style's icons asked for a message box, and says that buttons
// carry icons, as the platform's style does on some desktops.
class CountingStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if ((icon >= SP_MessageBoxInformation && icon <= SP_MessageBoxQuestion) ||
            (icon >= SP_DialogOkButton && icon <= SP_DialogNoButton)) {
            ++boxIconRequests;
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int boxIconRequests = 0;
};

struct IconCase {
    MessageIcon icon;
    int hueFrom; // the icon's main colour, in degrees
    int hueTo;
};

TEST(BoxIcons, EachIconIsDrawnInItsColourAtEveryScale)
{
    const IconCase cases[] = {
        {MessageIcon::Warning, 38, 55},       // yellow
        {MessageIcon::Information, 200, 225}, // blue
        {MessageIcon::Stop, 350, 365},        // red (hue wraps at 360)
    };
    for (const IconCase& c : cases) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            const QPixmap pixmap = boxIconPixmap(c.icon, 32, ratio);
            const int pixels = static_cast<int>(std::lround(32 * ratio));
            ASSERT_EQ(pixmap.size(), QSize(pixels, pixels)) << ratio;
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            const QImage image = pixmap.toImage();
            // Just inside the shape's edge below the centre: the fill colour.
            const QColor fill = image.pixelColor(pixels / 4, pixels * 3 / 4 - pixels / 16);
            int hue = fill.hsvHue();
            if (hue < 30) {
                hue += 360;
            }
            EXPECT_GE(hue, c.hueFrom) << static_cast<int>(c.icon) << " at " << ratio;
            EXPECT_LE(hue, c.hueTo) << static_cast<int>(c.icon) << " at " << ratio;
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a corner stays clear";
        }
    }
}

TEST(BoxIcons, ABoxShowsTheDrawnIconWithoutAskingTheStyle)
{
    auto* style = new CountingStyle;
    QApplication::setStyle(style); // owned by the application from here on
    for (const MessageIcon icon :
         {MessageIcon::Warning, MessageIcon::Information, MessageIcon::Stop}) {
        QSize shown;
        qreal shownRatio = 0;
        int buttonIcons = 0;
        int side = 0;
        qreal boxRatio = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->pixmap().isNull()) {
                    shown = label->pixmap().size();
                    shownRatio = label->pixmap().devicePixelRatio();
                }
            }
            for (QAbstractButton* button : box->buttons()) {
                buttonIcons += button->icon().isNull() ? 0 : 1;
            }
            side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            boxRatio = box->devicePixelRatioF();
            box->accept();
        });
        QtDesktop desktop;
        desktop.showMessage({"Some text", icon, "PtL31"});
        ASSERT_GT(side, 0) << "no box came up";
        const int pixels = static_cast<int>(std::lround(side * boxRatio));
        EXPECT_EQ(shown, QSize(pixels, pixels));
        EXPECT_EQ(shownRatio, boxRatio);
        EXPECT_EQ(buttonIcons, 0) << "a button's icon comes from the icon theme";
    }
    EXPECT_EQ(style->boxIconRequests, 0);
}

} // namespace
} // namespace ptl
