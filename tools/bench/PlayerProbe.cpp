// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program as it starts (LD_PRELOAD), this probe measures what
// the player gets, in the program as it is, on the window system it runs on.
// PAINTLOUPE_PROBE says what:
//   first-paint  ends the program once its first window has been painted;
//   go           in PtL31: once the selection window is idle, chooses the
//                plane Bf 109E-4, presses GO, closes the warning box as soon
//                as it is painted, and waits for the gallery's first paint;
//                then changes the page, and last runs the search alone. It
//                prints one line "probe go <ms> page <ms> search <ms>
//                growth <KiB> peak-growth <KiB> box-made <ms> box-painted
//                <ms> box-closed <ms>" and ends the program: the peak during
//                GO over the memory in use at idle, how far GO raised the
//                process's peak above the idle program's, and when (from
//                GO) the box was made, painted and closed.
// PAINTLOUPE_PROBE_STEPS=1 prints the time and the peak at each step of GO;
// PAINTLOUPE_PROBE_MAPS=<prefix> copies /proc/self/smaps at idle, at the
// box and at the gallery's paint, to see which mappings grew.
#include "edition/Editions.h"
#include "platform/files/PathResolution.h"
#include "selection/GameFolder.h"
#include "selection/SkinSearch.h"
#include "state/Module1.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The process's peak resident memory in KiB (VmHWM), or -1.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Lets the peak start again from the memory in use now (Linux 4.0 on).
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

QWidget* topLevelWithChild(const char* childName)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->findChild<QWidget*>(childName) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

// With PAINTLOUPE_PROBE_MAPS=<prefix>, copies /proc/self/smaps to <prefix>-<when>.
void dumpMaps(const char* when)
{
    if (const char* prefix = std::getenv("PAINTLOUPE_PROBE_MAPS")) {
        std::ifstream maps("/proc/self/smaps");
        std::ofstream copy(std::string(prefix) + "-" + when);
        copy << maps.rdbuf();
    }
}

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "probe: %s\n", why);
    std::fflush(stderr);
    std::_Exit(3);
}

bool firstPaintSeen = false;

// Notes the first paint of a window; the program ends at the flush that
// hands it to the X server (see xcb_flush below), so that nothing the
// program does after its first paint (the store's scan) is counted.
class FirstPaintExit final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            firstPaintSeen = true;
        }
        return false;
    }
};

class GoProbe final : public QObject {
public:
    GoProbe()
    {
        // Polled until the selection window is idle in the program's own event loop.
        connect(&poll_, &QTimer::timeout, this, &GoProbe::startWhenIdle);
        poll_.start(5);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!boxSeen_ && qobject_cast<QMessageBox*>(watched) != nullptr) {
            boxSeen_ = true;
            boxMadeMs_ = clock_.nsecsElapsed() / 1e6;
            step("the box being made (the search done)");
        }
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            clock_.isValid()) {
            noteWindowEvent(static_cast<QWidget*>(watched), event->type());
        }
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            ++boxes_;
            dumpMaps("box");
            step("at the box's paint");
            if (boxPaintedMs_ == 0) {
                boxPaintedMs_ = clock_.nsecsElapsed() / 1e6;
            }
            QTimer::singleShot(0, box, [this, box] {
                boxClosedMs_ = clock_.nsecsElapsed() / 1e6;
                box->accept();
            });
        } else if (widget->isWindow() && widget == awaited_) {
            awaited_ = nullptr;
            QTimer::singleShot(0, this, next_);
        }
        return false;
    }

private:
    void startWhenIdle()
    {
        QWidget* selection = topLevelWithChild("Combo1");
        if (QThread::currentThread()->loopLevel() != 1 || selection == nullptr) {
            return;
        }
        auto* list = selection->findChild<QComboBox*>("Combo1");
        auto* go = selection->findChild<QPushButton*>("Command1");
        if (list->count() != 30 || go == nullptr) {
            return;
        }
        poll_.stop();
        const int plane = list->findText("Bf 109E-4");
        QCoreApplication::instance()->installEventFilter(this);
        dumpMaps("idle");
        idlePeakKiB_ = peakKiB();
        resetPeak();
        idleKiB_ = peakKiB();
        clock_.start();
        emit list->activated(plane);
        go->click();
        step("GO's handler returned (the gallery loaded)");
        QWidget* gallery = topLevelWithChild("Image1_0");
        if (gallery == nullptr || boxes_ != 1) {
            fail("GO did not open the gallery after one box");
        }
        awaitPaint(gallery, [this, gallery] { galleryPainted(gallery); });
    }

    void galleryPainted(QWidget* gallery)
    {
        goMs_ = clock_.nsecsElapsed() / 1e6;
        dumpMaps("gallery");
        const long peak = peakKiB();
        growthKiB_ = peak - idleKiB_;
        peakGrowthKiB_ = std::max(peak, idlePeakKiB_) - idlePeakKiB_;
        auto* next = gallery->findChild<QPushButton*>("Command1_2");
        if (next == nullptr || !next->isEnabled()) {
            fail("no Next Page button to press");
        }
        // The floor's page is the one GO opened on, with the same 21
        // pictures to read, decode and paint: Next Page first, unmeasured,
        // then Previous Page back to it, measured.
        next->click();
        awaitPaint(gallery, [this, gallery] { backToFirstPage(gallery); });
    }

    void backToFirstPage(QWidget* gallery)
    {
        auto* previous = gallery->findChild<QPushButton*>("Command1_3");
        if (previous == nullptr || !previous->isEnabled()) {
            fail("no Previous Page button to press");
        }
        clock_.restart();
        previous->click();
        awaitPaint(gallery, [this] { pageChanged(); });
    }

    void pageChanged()
    {
        const double pageMs = clock_.nsecsElapsed() / 1e6;
        // The search alone on the program's own store, as GO runs it: the
        // second of two, so that it lists the store no more than GO does.
        ptl::Module1 state(ptl::currentEdition);
        if (ptl::deriveFolders(state, ptl::platform::currentDirectory())) {
            fail("no game folder");
        }
        state.lastSkinNumber = 32767;
        bool completed = !ptl::searchSkins(state, ptl::currentEdition, "109E");
        resetPeak();
        const long beforeSearch = peakKiB();
        clock_.restart();
        completed = completed && !ptl::searchSkins(state, ptl::currentEdition, "109E");
        if (std::getenv("PAINTLOUPE_PROBE_STEPS") != nullptr) {
            std::fprintf(stderr, "the search alone: %ld KiB\n", peakKiB() - beforeSearch);
        }
        const double searchMs = clock_.nsecsElapsed() / 1e6;
        if (!completed || state.skinCount != 2501) {
            fail("the search alone did not find the 2501 skins");
        }
        std::printf("probe go %.3f page %.3f search %.3f growth %ld peak-growth %ld box-made %.3f "
                    "box-painted %.3f box-closed %.3f\n",
                    goMs_, pageMs, searchMs, growthKiB_, peakGrowthKiB_, boxMadeMs_, boxPaintedMs_,
                    boxClosedMs_);
        std::fflush(stdout);
        std::_Exit(0);
    }

    // With PAINTLOUPE_PROBE_STEPS, the first show, expose, paint and hide of
    // each window during GO, to tell the window system's part from the
    // program's.
    void noteWindowEvent(QWidget* window, QEvent::Type type)
    {
        const char* what = type == QEvent::Show          ? "shown"
                           : type == QEvent::Paint       ? "painted"
                           : type == QEvent::Hide        ? "hidden"
                           : type == QEvent::WinIdChange ? "made native"
                           : type == QEvent::Polish      ? "polished"
                                                         : nullptr;
        if (what == nullptr || std::getenv("PAINTLOUPE_PROBE_STEPS") == nullptr) {
            return;
        }
        const std::string name = window->metaObject()->className() + std::string(" ") + what;
        if (std::find(noted_.begin(), noted_.end(), name) != noted_.end()) {
            return;
        }
        noted_.push_back(name);
        step(name.c_str());
    }

    void step(const char* what) const
    {
        if (std::getenv("PAINTLOUPE_PROBE_STEPS") != nullptr) {
            std::fprintf(stderr, "%s: %.1f ms, %ld KiB\n", what, clock_.nsecsElapsed() / 1e6,
                         peakKiB() - idleKiB_);
        }
    }

    // Calls then() once `window` has been painted again in full.
    void awaitPaint(QWidget* window, std::function<void()> then)
    {
        awaited_ = window;
        next_ = std::move(then);
        window->update();
    }

    QTimer poll_;
    QElapsedTimer clock_;
    std::vector<std::string> noted_;
    QWidget* awaited_ = nullptr;
    std::function<void()> next_;
    int boxes_ = 0;
    bool boxSeen_ = false;
    long idleKiB_ = 0;
    long idlePeakKiB_ = 0;
    long peakGrowthKiB_ = 0;
    long growthKiB_ = 0;
    double goMs_ = 0;
    double boxMadeMs_ = 0;
    double boxPaintedMs_ = 0;
    double boxClosedMs_ = 0;
};

void startProbe()
{
    const char* probe = std::getenv("PAINTLOUPE_PROBE");
    if (probe == nullptr) {
        return;
    }
    if (std::string(probe) == "first-paint") {
        QCoreApplication::instance()->installEventFilter(new FirstPaintExit);
    } else if (std::string(probe) == "go") {
        new GoProbe;
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

// The X connection's flush, taken over from libxcb: the one after the first
// paint sends the window's picture to the server, and ends the program.
extern "C" int xcb_flush(void* connection)
{
    using Flush = int (*)(void*);
    static const Flush real = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "xcb_flush"));
    const int sent = real(connection);
    if (firstPaintSeen) {
        std::_Exit(sent > 0 ? 0 : 4);
    }
    return sent;
}
