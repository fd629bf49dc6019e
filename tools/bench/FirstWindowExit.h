// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark's programs end the moment their first window is
// exposed: what they measure is the way from exec to that window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>

namespace ptl::bench {

class FirstWindowExit final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            std::_Exit(0);
        }
        return false;
    }
};

// Installed as the application object is made (Q_COREAPP_STARTUP_FUNCTION).
inline void endAtTheFirstWindow()
{
    QCoreApplication::instance()->installEventFilter(new FirstWindowExit);
}

} // namespace ptl::bench
