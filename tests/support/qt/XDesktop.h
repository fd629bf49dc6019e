// SPDX-License-Identifier: GPL-3.0-or-later
// A real X desktop of a test's own (ManagedXScreen: Xvfb with openbox),
// driven by xdotool; geometry read with xwininfo and xprop.
#pragma once

#include "form/Twips.h"
#include "form/WindowPlacement.h"
#include "support/qt/ManagedXScreen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <optional>
#include <string>

namespace ptl::test {

// The tools a desktop run needs; empty when all are there.
inline std::string desktopToolMissing()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "xev"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return std::string(tool) + " is not installed";
        }
    }
    return {};
}

class XDesktop {
public:
    // Starts the screen and waits until openbox owns it; else `failure` says
    // what went wrong.
    bool start(int width = 1280, int height = 1024)
    {
        failure = screen_.start(width, height);
        if (!failure.empty()) {
            return false;
        }
        display = screen_.display();
        return true;
    }

    QProcessEnvironment environment() const { return screen_.environment(); }

    // Runs an X tool against this display and gives its output.
    QString run(const QString& tool, const QStringList& arguments) const
    {
        return screen_.run(tool, arguments);
    }
    QString xdotool(const QStringList& arguments) const
    {
        return run(QStringLiteral("xdotool"), arguments);
    }

    // The visible top-level window with this title other than `other`.
    std::optional<QString> window(const QString& title, const QString& other = {},
                                  int milliseconds = 10000) const
    {
        return screen_.window(QStringLiteral("^%1$").arg(title), other, milliseconds);
    }

    // xdotool arguments for a left click at a point given in twips inside
    // the window's client area.
    static QStringList clickAt(const QString& window, int leftTwips, int topTwips)
    {
        return {QStringLiteral("mousemove"),
                QStringLiteral("--window"),
                window,
                QString::number(twipsToPixels(leftTwips)),
                QString::number(twipsToPixels(topTwips)),
                QStringLiteral("click"),
                QStringLiteral("1")};
    }
    void click(const QString& window, int leftTwips, int topTwips) const
    {
        xdotool(clickAt(window, leftTwips, topTwips));
        QThread::msleep(500);
    }
    void key(const QString& name) const
    {
        xdotool({QStringLiteral("key"), name});
        QThread::msleep(250);
    }

    struct Geometry {
        PixelRect client;
        std::optional<FrameMargins> frame; // as the window manager tells it
        PixelRect outer() const { return outerOf(client, frame.value_or(FrameMargins{})); }
    };
    // Where a window is: its client area from xwininfo, its frame from
    // _NET_FRAME_EXTENTS.
    Geometry geometry(const QString& window) const
    {
        Geometry geometry;
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const auto field = [&](const char* name) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)))
                    .match(info);
            return match.hasMatch() ? match.captured(1).toInt() : -99999;
        };
        geometry.client = {field("Absolute upper-left X"), field("Absolute upper-left Y"),
                           field("Width"), field("Height")};
        const QRegularExpressionMatch extents =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                .match(run(QStringLiteral("xprop"),
                           {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (extents.hasMatch()) {
            // left, right, top, bottom
            geometry.frame = FrameMargins{extents.captured(1).toInt(), extents.captured(3).toInt(),
                                          extents.captured(2).toInt(), extents.captured(4).toInt()};
        }
        return geometry;
    }

    QString display;
    std::string failure;

private:
    ManagedXScreen screen_;
};

} // namespace ptl::test
