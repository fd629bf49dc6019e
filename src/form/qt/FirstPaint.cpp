// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FirstPaint.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace ptl {

namespace {

// Ends the loop once the window's paint has been handled in full: the
// picture goes to the window system right after the paint events, within
// the same event, so a call queued at the paint runs after it.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget& window, QEventLoop& loop) : window_(window), loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }
    bool painted() const { return painted_; }

private:
    QWidget& window_;
    QEventLoop& loop_;
    bool painted_ = false;
};

} // namespace

void waitForFirstPaint(QWidget& window, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    PaintWatch watch(window, loop);
    window.installEventFilter(&watch);
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    limitTimer.start(limit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    window.removeEventFilter(&watch);
}

} // namespace ptl
