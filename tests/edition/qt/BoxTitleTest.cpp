// SPDX-License-Identifier: GPL-3.0-or-later
// A message box with a short text is still wide enough for its title: the
// earlier edition's "Error 53:" box is titled "Ploupe1", and a window manager
// centres that title between the icon and the buttons of the title bar.
#include "edition/Editions.h"
#include "state/qt/QtDesktop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

TEST(BoxTitle, AShortBoxIsWideEnoughForItsTitleInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        const QString title = QString::fromUtf8(
            profile->messageTitle.data(), static_cast<qsizetype>(profile->messageTitle.size()));
        SCOPED_TRACE(title.toStdString());
        QtDesktop desktop;
        int width = 0;
        int needed = 0;
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            // The title, with room for an icon and three buttons of about a
            // line's height each on either side.
            needed = metrics.horizontalAdvance(title) + 2 * 4 * metrics.height();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QTimer::singleShot(5000, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        desktop.showMessage({"Error 53:\r\nFile not found", MessageIcon::Information,
                             std::string(profile->messageTitle)});
        ASSERT_GT(needed, 0) << "no box was shown";
        EXPECT_GE(width, needed);
    }
}

} // namespace
} // namespace ptl::test
