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
    ~Child()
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
    // the screen. Empty when ready, else what failed.
    std::string start(int width, int height)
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
                if (windowManager_.process.state() == QProcess::NotRunning) {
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

    const QString& display() const { return display_; }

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
