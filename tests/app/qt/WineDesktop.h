// SPDX-License-Identifier: GPL-3.0-or-later
// A Windows desktop for the tests of the real .exe files: an X server of
// the tests' own (Xvfb) with a real window manager (openbox), and a fresh
// wine prefix with its own server. Windows are found by title and driven by
// real input events (xdotool); their outer geometry is read the way a
// player's window manager sees it (xwininfo and _NET_FRAME_EXTENTS).
#pragma once

#include "support/qt/ManagedXScreen.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace ptl::test {

class WineDesktop {
public:
    // The screen the programs see.
    static constexpr int screenWidth = 1280;
    static constexpr int screenHeight = 1024;

    WineDesktop();
    ~WineDesktop();
    WineDesktop(const WineDesktop&) = delete;
    WineDesktop& operator=(const WineDesktop&) = delete;

    // Starts everything, the prefix made afresh in `prefix`. Empty when
    // ready, else what failed.
    std::string start(const std::filesystem::path& prefix);

    // The environment that wine, xdotool and the X tools need.
    QProcessEnvironment environment() const;

    // Runs a tool to its end (at most `milliseconds`) and gives its output.
    QString run(const QString& program, const QStringList& arguments,
                int milliseconds = 30000) const;

    // The visible top-level window with exactly this title other than
    // `other`, waited for up to `milliseconds`.
    std::optional<QString> window(const QString& title, const QString& other = {},
                                  int milliseconds = 30000) const;
    // Whether no visible window has this title within `milliseconds`.
    bool noWindow(const QString& title, int milliseconds) const;

    // The window's client area and its outer rectangle (frame included), in
    // screen pixels.
    QRect clientArea(const QString& window) const;
    QRect outerArea(const QString& window) const;

    // A left click at a point given in twips inside the client area, then a
    // pause for the program to act on it (none at all with 0).
    void clickAt(const QString& window, int leftTwips, int topTwips,
                 int settleMilliseconds = 700) const;
    // A key press sent to the window that has the focus.
    void key(const QString& name) const;
    // The text on the clipboard, which wine shares with the X server.
    QString clipboardText() const;
    // The whole screen as it looks now.
    QImage screenshot() const;

    QString display() const { return screen_.display(); }

private:
    std::string startWine(const std::filesystem::path& prefix);
    std::string bootFreshPrefix();
    // Ends the server of the prefix (and every process of it), if one runs.
    void endServer() const;

    // Ended after the wine server (the destructor's body ends that).
    ManagedXScreen screen_;
    std::filesystem::path prefix_;
    std::filesystem::path home_;
    bool wineStarted_ = false;
};

// One run of a Windows program under wine in the given working folder.
class WineProgram {
public:
    WineProgram(const WineDesktop& desktop, const std::filesystem::path& exe,
                const std::filesystem::path& workingFolder);
    ~WineProgram();
    WineProgram(const WineProgram&) = delete;
    WineProgram& operator=(const WineProgram&) = delete;

    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Waits for the program to end; true when it ended with status 0.
    bool endsCleanly(int milliseconds);
    // Ends the program at once, as a crash would: SIGKILL to the wine
    // process that runs the .exe (wine's loader becomes the program). False,
    // and nothing is killed, when that process is not the .exe.
    bool killAtOnce();
    // What the program wrote (Qt's messages included).
    QString output();

private:
    std::filesystem::path exe_;
    QProcess process_;
    QString output_;
};

} // namespace ptl::test
