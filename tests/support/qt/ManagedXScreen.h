// SPDX-License-Identifier: GPL-3.0-or-later
// An X screen of a test's own: Xvfb on a display that it picks itself, with
// the openbox window manager, which frames windows as a player's desktop
// does (title bar, borders, _NET_FRAME_EXTENTS) and places them by their
// hints. The desktops of the Linux and the wine tests both stand on it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>
#include <string>

namespace ptl::test {

inline bool waitFor(const std::function<bool()>& condition, int milliseconds,
                    int pollMilliseconds = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(pollMilliseconds));
    }
    return true;
}

// One child process of a test, ended when the test ends.
class Child {
public:
    Child() = default;
    ~Child() { end(); }
    void end()
    {
        // Asked to end first, so that an X server removes its socket and lock.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    QProcess process;
};

class ManagedXScreen {
public:
    // Starts Xvfb (it takes the first free display under its own lock and
    // writes the number once clients can connect, so runs beside other X
    // servers never share one), then openbox, and waits until openbox owns
    // the screen. Empty when ready, else what failed. On a machine that runs
    // many such screens at once, a start now and then fails before the test
    // has done anything; the screen is then made once more from nothing, and
    // both reasons are given if that fails too.
    std::string start(int width, int height)
    {
        const std::string first = startOnce(width, height);
        if (first.empty()) {
            return {};
        }
        const std::string firstSaid = first + whatTheySaid();
        stop();
        const std::string second = startOnce(width, height);
        if (second.empty()) {
            return {};
        }
        return firstSaid + "; made once more: " + second + whatTheySaid();
    }

    const QString& display() const { return display_; }

    // Ends the window manager, then the screen, as the destructor does.
    void stop()
    {
        windowManager_.end();
        xvfb_.end();
        display_.clear();
    }

    // The caller's environment pointed at this screen alone.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // Runs an X tool against this screen to its end and gives its output.
    QString run(const QString& tool, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(tool, arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The visible top-level window, other than `other`, whose title matches
    // titlePattern (an xdotool regular expression), waited for up to
    // `milliseconds`.
    std::optional<QString> window(const QString& titlePattern, const QString& other,
                                  int milliseconds, int pollMilliseconds = 20) const
    {
        std::optional<QString> found;
        waitFor(
            [&] {
                const QStringList ids =
                    run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), titlePattern})
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                for (const QString& id : ids) {
                    if (id != other) {
                        found = id;
                        return true;
                    }
                }
                return false;
            },
            milliseconds, pollMilliseconds);
        return found;
    }

private:
    std::string startOnce(int width, int height)
    {
        // Only a ceiling: a test suite run in parallel on a busy machine
        // starts many screens at once, and each is usually ready in well
        // under a second.
        constexpr int startCeiling = 60000;
        xvfb_.process.start(QStringLiteral("Xvfb"),
                            {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("%1x%2x24").arg(width).arg(height)});
        if (!xvfb_.process.waitForStarted(10000)) {
            return "Xvfb did not start";
        }
        QByteArray number;
        waitFor(
            [&] {
                xvfb_.process.waitForReadyRead(100);
                number += xvfb_.process.readAllStandardOutput();
                return number.contains('\n') || xvfb_.process.state() == QProcess::NotRunning;
            },
            startCeiling);
        number = number.trimmed();
        if (number.isEmpty()) {
            return "Xvfb gave no display number";
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(number);

        windowManager_.process.setProcessEnvironment(environment());
        windowManager_.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager_.process.waitForStarted(10000)) {
            return "openbox did not start";
        }
        // A window manager owns the screen once the root names its check
        // window and that window names itself.
        const bool owned = waitFor(
            [&] {
                // (also takes in its state: one that ended is seen at once)
                if (windowManager_.process.waitForFinished(0) ||
                    windowManager_.process.state() == QProcess::NotRunning) {
                    return true;
                }
                const QString root = xprop({QStringLiteral("-root")});
                const QRegularExpressionMatch id =
                    QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(root);
                return id.hasMatch() &&
                       xprop({QStringLiteral("-id"), id.captured(1)}).contains(id.captured(1));
            },
            startCeiling);
        if (!owned || windowManager_.process.state() == QProcess::NotRunning) {
            return "openbox did not take the screen";
        }
        // It reads its configuration and theme just after, and only then
        // manages new windows reliably.
        QThread::msleep(1000);
        return {};
    }

    // The last words of both programs on their error output, for a failure
    // message.
    std::string whatTheySaid()
    {
        std::string said;
        const auto lastWords = [&](const char* name, Child& child) {
            const QByteArray text = child.process.readAllStandardError().trimmed().right(300);
            if (!text.isEmpty()) {
                said += std::string(" (") + name + ": " + text.toStdString() + ")";
            }
        };
        lastWords("Xvfb", xvfb_);
        lastWords("openbox", windowManager_);
        return said;
    }

    QString xprop(QStringList window) const
    {
        window << QStringLiteral("_NET_SUPPORTING_WM_CHECK");
        return run(QStringLiteral("xprop"), window);
    }

    // Declared first, ended last: the window manager goes before its screen.
    Child xvfb_;
    Child windowManager_;
    QString display_;
};

} // namespace ptl::test
