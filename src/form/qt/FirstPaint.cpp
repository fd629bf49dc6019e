// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ptl {

namespace {

class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            painted_ = true;
        }
        return false;
    }
    bool painted() const { return painted_; }

private:
    QWidget& window_;
    bool painted_ = false;
};

} // namespace

void waitForFirstPaint(QWidget& window, std::chrono::milliseconds limit)
{
    PaintWatch watch(window);
    window.installEventFilter(&watch);
    // Ends the wait at the limit, and wakes it should no other event come.
    bool timeUp = false;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, [&timeUp] { timeUp = true; });
    wake.start(limit);
    // Events are taken one call at a time rather than in a loop of their own,
    // so that nothing the handlers deleted later goes before they end. The
    // picture goes to the window system within the event that paints it, so
    // when the paint has been seen it has been handed on.
    while (!watch.painted() && !timeUp) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    window.removeEventFilter(&watch);
}

} // namespace ptl
