// SPDX-License-Identifier: GPL-3.0-or-later
// A window just shown is painted before waitForFirstPaint returns, and a
// window that is never exposed does not hold it past its limit.
#include "form/qt/FirstPaint.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace ptl {
namespace {

class CountingWindow final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FirstPaint, AShownWindowIsPaintedBeforeTheWaitEnds)
{
    CountingWindow window;
    window.resize(200, 100);
    window.show();
    waitForFirstPaint(window);
    EXPECT_GE(window.paints, 1);
}

TEST(FirstPaint, AWindowNeverShownEndsTheWaitAtItsLimit)
{
    CountingWindow window;
    QElapsedTimer clock;
    clock.start();
    waitForFirstPaint(window, std::chrono::milliseconds(50));
    EXPECT_EQ(window.paints, 0);
    EXPECT_GE(clock.elapsed(), 45);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
} // namespace ptl
