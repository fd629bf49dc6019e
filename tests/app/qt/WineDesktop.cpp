// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/WineDesktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

#include <system_error>

namespace ptl::test {

namespace fs = std::filesystem;

namespace {

// Debian's fonts-wine: wine's own Tahoma among them.
constexpr const char* wineFontFolder = "/usr/share/wine/fonts";

// Each look for a window starts an xdotool search; under wine a slower
// round suffices.
constexpr int wineWindowPoll = 100;

QString qs(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

int numberAfter(const QString& text, const QString& label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral(R"(\s*(-?\d+))"));
    const auto match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

WineDesktop::WineDesktop() = default;

WineDesktop::~WineDesktop()
{
    if (wineStarted_) {
        // Ends every process of this prefix and the server itself.
        run(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        run(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    }
}

std::string WineDesktop::start(const fs::path& prefix)
{
    if (std::string failed = screen_.start(screenWidth, screenHeight); !failed.empty()) {
        return failed;
    }
    return startWine(prefix);
}

QProcessEnvironment WineDesktop::environment() const
{
    QProcessEnvironment environment = screen_.environment();
    if (!prefix_.empty()) {
        environment.insert(QStringLiteral("WINEPREFIX"), qs(prefix_));
        environment.insert(QStringLiteral("HOME"), qs(home_));
    }
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono, no Gecko, no menu entries written into the home folder.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    return environment;
}

QString WineDesktop::run(const QString& program, const QStringList& arguments,
                         int milliseconds) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(milliseconds)) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

void WineDesktop::endServer() const
{
    std::error_code missing;
    if (fs::exists(prefix_, missing)) {
        run(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        run(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    }
}

std::string WineDesktop::bootFreshPrefix()
{
    endServer();
    wineStarted_ = false;
    for (const fs::path& folder : {prefix_, home_}) {
        std::error_code error;
        fs::remove_all(folder, error);
        if (error || !fs::create_directories(folder, error)) {
            return "cannot make " + folder.string() + " afresh: " + error.message();
        }
    }
    // One persistent server for the prefix's whole life, started before the
    // prefix is made, so that no server of wineboot's lingers under the tests.
    // Status 2 would mean that a server already serves this new folder.
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-p")});
    server.waitForFinished(30000);
    if (server.exitStatus() != QProcess::NormalExit || server.exitCode() != 0) {
        return "wineserver -p did not start a server of the new prefix (status " +
               std::to_string(server.exitCode()) + ")";
    }
    wineStarted_ = true;
    QProcess boot;
    boot.setProcessEnvironment(environment());
    boot.start(QStringLiteral("wineboot"), {QStringLiteral("-i")});
    const bool ended = boot.waitForFinished(180000);
    std::error_code missing;
    if (!ended || boot.exitCode() != 0 ||
        !fs::exists(prefix_ / "drive_c/windows/system32/kernel32.dll", missing)) {
        return "wineboot -i failed: " + boot.readAllStandardError().toStdString();
    }
    return {};
}

std::string WineDesktop::startWine(const fs::path& prefix)
{
    prefix_ = prefix;
    home_ = prefix.parent_path() / (prefix.filename().string() + "-home");
    // A run that was killed leaves its prefix's server and wine processes
    // running. Removing the prefix under them can leave it half removed
    // (dosdevices and the file naming its server kept, system32 gone); the
    // next wineboot then joins that old server, whose boot is long done, so
    // it does not make the prefix again and fails with "could not load
    // kernel32.dll". Hence: the old server is ended first, the prefix must
    // really be gone and get a server of its own, the boot is checked by its
    // result, and a failed start is tried once more from scratch.
    if (std::string failed = bootFreshPrefix(); !failed.empty()) {
        if (std::string again = bootFreshPrefix(); !again.empty()) {
            return failed + "\nand once more from scratch: " + again;
        }
    }
    // Qt finds only the fonts of the prefix's own font folder (and the
    // Linux side's), not wine's built-in ones: without Tahoma there, the
    // dialog font would fall back to whatever family comes first. A player's
    // Windows has it; so does this prefix.
    const fs::path fonts = prefix_ / "drive_c/windows/Fonts";
    std::error_code error;
    for (const char* font : {"tahoma.ttf", "tahomabd.ttf"}) {
        fs::copy_file(fs::path(wineFontFolder) / font, fonts / font,
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            return std::string("cannot put ") + font +
                   " into the prefix (fonts-wine installed?): " + error.message();
        }
    }
    // Qt's own messages go to the program's error output (there is no
    // console to attach to) and so into the test's report.
    run(QStringLiteral("wine"),
        {QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Environment"),
         QStringLiteral("/v"), QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("/d"),
         QStringLiteral("1"), QStringLiteral("/f")});
    return {};
}

std::optional<QString> WineDesktop::window(const QString& title, const QString& other,
                                           int milliseconds) const
{
    const std::optional<QString> found =
        screen_.window(QStringLiteral("^%1$").arg(QRegularExpression::escape(title)), other,
                       milliseconds, wineWindowPoll);
    if (found) {
        // Mapped is not yet placed and painted.
        QThread::msleep(700);
    }
    return found;
}

bool WineDesktop::noWindow(const QString& title, int milliseconds) const
{
    return waitFor(
        [&] {
            return run(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"),
                        QStringLiteral("^%1$").arg(QRegularExpression::escape(title))})
                .isEmpty();
        },
        milliseconds, wineWindowPoll);
}

QRect WineDesktop::clientArea(const QString& window) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    return {numberAfter(info, QStringLiteral("Absolute upper-left X:")),
            numberAfter(info, QStringLiteral("Absolute upper-left Y:")),
            numberAfter(info, QStringLiteral("Width:")),
            numberAfter(info, QStringLiteral("Height:"))};
}

QRect WineDesktop::outerArea(const QString& window) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression pattern(QStringLiteral(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))"));
    const auto match = pattern.match(extents);
    const QRect client = clientArea(window);
    if (!match.hasMatch()) {
        return client;
    }
    const int left = match.captured(1).toInt();
    const int right = match.captured(2).toInt();
    const int top = match.captured(3).toInt();
    const int bottom = match.captured(4).toInt();
    return client.adjusted(-left, -top, right, bottom);
}

void WineDesktop::clickAt(const QString& window, int leftTwips, int topTwips,
                          int settleMilliseconds) const
{
    const QRect client = clientArea(window);
    // Twips to pixels at 15 twips to the pixel, rounded to the nearest.
    const auto pixels = [](int twips) { return (twips + 7) / 15; };
    const QStringList click{QStringLiteral("mousemove"),
                            QString::number(client.x() + pixels(leftTwips)),
                            QString::number(client.y() + pixels(topTwips)), QStringLiteral("click"),
                            QStringLiteral("1")};
    if (settleMilliseconds == 0) {
        // Not even the tool's own exit is waited for: what the click starts
        // is watched from its very beginning.
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.setProgram(QStringLiteral("xdotool"));
        tool.setArguments(click);
        tool.startDetached();
        return;
    }
    run(QStringLiteral("xdotool"), click);
    QThread::msleep(static_cast<unsigned long>(settleMilliseconds));
}

void WineDesktop::key(const QString& name) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    QThread::msleep(300);
}

QString WineDesktop::clipboardText() const
{
    return run(QStringLiteral(CLIPBOARD_TEXT_TOOL), {});
}

QImage WineDesktop::screenshot() const
{
    QProcess grab;
    grab.setProcessEnvironment(environment());
    grab.start(QStringLiteral("import"),
               {QStringLiteral("-display"), screen_.display(), QStringLiteral("-window"),
                QStringLiteral("root"), QStringLiteral("png:-")});
    grab.waitForFinished(30000);
    return QImage::fromData(grab.readAllStandardOutput(), "PNG");
}

WineProgram::WineProgram(const WineDesktop& desktop, const fs::path& exe,
                         const fs::path& workingFolder)
    : exe_(exe)
{
    process_.setProcessEnvironment(desktop.environment());
    process_.setWorkingDirectory(qs(workingFolder));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("wine"), {qs(exe)});
    process_.waitForStarted(10000);
}

WineProgram::~WineProgram()
{
    if (running()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool WineProgram::endsCleanly(int milliseconds)
{
    if (!process_.waitForFinished(milliseconds)) {
        return false;
    }
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool WineProgram::killAtOnce()
{
    const qint64 pid = process_.processId();
    if (pid <= 0) {
        return false;
    }
    // Wine shows a Windows process's command line in place of its own.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly) ||
        !QString::fromLocal8Bit(commandLine.readAll())
             .contains(QString::fromStdString(exe_.filename().string()), Qt::CaseInsensitive)) {
        return false;
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    return process_.waitForFinished(10000);
}

QString WineProgram::output()
{
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
}

} // namespace ptl::test
