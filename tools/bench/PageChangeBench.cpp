// SPDX-License-Identifier: GPL-3.0-or-later
// A gallery page change (placeholder reset and page fill of 20 pictures of
// 1024x768, about 100 KB each with a photograph's grain) in the real window,
// in a store folder of a real store's size (tens of thousands of files),
// against the literal method (every picture decoded at full size and
// smooth-scaled, the placeholder 20 times), against the floor on one thread
// (one scaled decode of the placeholder and 20 scaled decodes of the
// pictures, nothing else), against the same decodes on as many threads as
// the window decodes on, and on 8 threads. Before those, what GO with a
// result of 2501 skins adds to the idle selection window's peak memory.
#include "BenchStore.h"
#include "RatioReporter.h"
#include "SkinPicture.h"

#include "app/qt/ProgramWindows.h"
#include "edition/Editions.h"
#include "gallery/qt/GalleryWindow.h"
#include "gallery/qt/PagePictures.h"
#include "gallery/qt/WindowPrinter.h"
#include "selection/qt/SelectionWindow.h"
#include "state/DesktopSeams.h"
#include "state/Module1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int skins = 60; // three full pages
// As many descriptors as give the largest result (every tenth is of the
// bench plane), with their skin files: some 33,800 files in the store.
constexpr int storeDescriptors = 25010;
ptl::demo::BenchStore store;
QString storeFolder;
QSize cellSize; // a thumbnail's size in device pixels

class QuietDesktop final : public ptl::DesktopSeams {
public:
    void showMessage(const ptl::MessageRequest&) override {}
    void endProgram() override {}
};

class NoPrinter final : public ptl::WindowPrinter {
public:
    ptl::MaybeFailure printWindow(QWidget&) override { return std::nullopt; }
};

// skinDir as the program builds it: short name and backslashes included.
std::string programSkinDir()
{
    return store.gameDir.string() + "\\Addons\\Flugze~1\\";
}

QString picturePath(int i)
{
    return storeFolder + "/" + QString::number(101 + i) + ".jpg";
}

struct OpenGallery {
    explicit OpenGallery(int skins = ::skins, bool load = true)
        : state(ptl::currentEdition), windows(state, ptl::currentEdition, desktop, printer)
    {
        state.skinDir = programSkinDir();
        state.planeName = "Bf 109E-4";
        for (int i = 0; i < skins; ++i) {
            state.skinNumbers[i] = 101 + i;
            state.skinNumberTexts[i] = std::to_string(101 + i);
            state.skinNames[i] = "Skin " + std::to_string(i);
        }
        state.skinCount = static_cast<std::int16_t>(skins);
        if (load) {
            windows.loadGallery();
        }
    }
    ptl::Module1 state;
    QuietDesktop desktop;
    NoPrinter printer;
    ptl::ProgramWindows windows;
};

std::unique_ptr<OpenGallery> gallery;

long long averagePictureBytes()
{
    long long bytes = 0;
    for (int i = 0; i < skins; ++i)
        bytes += QFileInfo(picturePath(i)).size();
    return bytes / skins;
}

// Walks the pages back and forth; every step is one page change of 20 skins.
void PageChange(benchmark::State& state)
{
    ptl::GalleryWindow& window = *gallery->windows.galleryWindow();
    for (auto _ : state) {
        window.command1Click(window.command1(2)->isEnabled() ? 2 : 3);
        benchmark::DoNotOptimize(window.image1(19)->pixmap().cacheKey());
    }
}

QImage smoothScaledFullDecode(const QString& path)
{
    const QImage full(path);
    return full.scaled(cellSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage scaledDecode(const QString& path)
{
    QImageReader reader(path);
    reader.setScaledSize(cellSize);
    return reader.read();
}

void LiteralPageChange(benchmark::State& state)
{
    const QString noPic = storeFolder + "/NoPic.jpg";
    int page = 0;
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            benchmark::DoNotOptimize(smoothScaledFullDecode(noPic).constBits());
        }
        for (int k = 0; k < 20; ++k) {
            benchmark::DoNotOptimize(
                smoothScaledFullDecode(picturePath(page * 20 + k)).constBits());
        }
        page = (page + 1) % 3;
    }
}

void FloorPageChange(benchmark::State& state)
{
    const QString noPic = storeFolder + "/NoPic.jpg";
    int page = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scaledDecode(noPic).constBits());
        for (int k = 0; k < 20; ++k) {
            benchmark::DoNotOptimize(scaledDecode(picturePath(page * 20 + k)).constBits());
        }
        page = (page + 1) % 3;
    }
}

// The placeholder and the 20 pictures of a page.
QStringList pageFiles(int page)
{
    QStringList files{storeFolder + "/NoPic.jpg"};
    for (int k = 0; k < 20; ++k)
        files << picturePath(page * 20 + k);
    return files;
}

// The same decodes on a pool, the calling thread helping as it waits.
std::vector<QImage> decodeOn(QThreadPool& pool, const QStringList& files)
{
    struct Decode {
        QString file;
        QImage image;
    };
    std::vector<Decode> decodes;
    for (const QString& file : files)
        decodes.push_back({file, QImage()});
    QtConcurrent::blockingMap(&pool, decodes, [](Decode& d) { d.image = scaledDecode(d.file); });
    std::vector<QImage> images;
    for (Decode& d : decodes)
        images.push_back(std::move(d.image));
    return images;
}

// On a pool as large as the window's.
std::vector<QImage> decodeOnThePool(const QStringList& files)
{
    static QThreadPool pool;
    pool.setMaxThreadCount(std::min(QThread::idealThreadCount(), ptl::decodingThreads));
    return decodeOn(pool, files);
}

void ParallelFloorPageChange(benchmark::State& state)
{
    int page = 0;
    for (auto _ : state) {
        const std::vector<QImage> images = decodeOnThePool(pageFiles(page));
        benchmark::DoNotOptimize(images.back().constBits());
        page = (page + 1) % 3;
    }
}

// Eight threads decoding (seven in the pool, the calling one helping),
// whatever the processors: the most the page's 21 decodes can share out.
void EightThreadFloorPageChange(benchmark::State& state)
{
    int page = 0;
    for (auto _ : state) {
        static QThreadPool pool;
        pool.setMaxThreadCount(7);
        const std::vector<QImage> images = decodeOn(pool, pageFiles(page));
        benchmark::DoNotOptimize(images.back().constBits());
        page = (page + 1) % 3;
    }
}

// Opening the gallery: the page fill is the same 20 cells whatever the
// result's size (2501 skins open on page 125, 21 skins on page 1).
void openGalleryOf(benchmark::State& state, int result)
{
    OpenGallery opened(result, false);
    for (auto _ : state) {
        opened.windows.loadGallery();
        state.PauseTiming();
        opened.windows.unloadGallery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void OpenGallery21(benchmark::State& state)
{
    openGalleryOf(state, 21);
}
void OpenGallery2501(benchmark::State& state)
{
    openGalleryOf(state, 2501);
}

constexpr int repetitions = 5;
BENCHMARK(OpenGallery21)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(OpenGallery2501)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(PageChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(LiteralPageChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(FloorPageChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(ParallelFloorPageChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(EightThreadFloorPageChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The window shows exactly what the floors decode: on the opening page
// (skins 121..140) and after Next Page (141..160), every cell the scaled
// decode of its picture.
bool cellsShowTheFloorsDecodes(const ptl::GalleryWindow& window, int page)
{
    const QStringList files = pageFiles(page);
    const std::vector<QImage> decoded = decodeOnThePool(files);
    if (decoded[0].isNull())
        return std::fprintf(stderr, "the placeholder does not decode\n"), false;
    for (int k = 0; k < 20; ++k) {
        const QImage& floor = decoded[k + 1];
        const QImage shown = window.image1(k)->pixmap().toImage();
        if (floor.isNull() || shown.convertToFormat(floor.format()) != floor) {
            std::fprintf(stderr, "cell %d does not show %s as the floor decodes it\n", k,
                         qPrintable(files[k + 1]));
            return false;
        }
    }
    return true;
}

bool windowShowsTheFloorsPictures()
{
    ptl::GalleryWindow& window = *gallery->windows.galleryWindow();
    const bool opening = cellsShowTheFloorsDecodes(window, 1);
    window.command1Click(2);
    const bool next = cellsShowTheFloorsDecodes(window, 2);
    window.command1Click(3);
    return opening && next;
}

// The process's peak resident memory in KiB (VmHWM), or -1.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Lets the peak start again from the memory in use now (Linux 4.0 and later).
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good();
}

// GO with the bench plane chosen, as the user gives it: the selection
// window loaded from the game folder and idle, then the search and the
// gallery's opening on the store's 2501 skins of that plane. Prints the peak
// that GO adds to the idle window's; false when it could not be measured.
bool measureGoMemory()
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(store.gameDir / "Paintloupe");
    bool measured = false;
    {
        ptl::Module1 state(ptl::currentEdition);
        QuietDesktop desktop;
        NoPrinter printer;
        ptl::ProgramWindows windows(state, ptl::currentEdition, desktop, printer);
        windows.loadSelectionWindow();
        QCoreApplication::processEvents();
        auto* list = windows.selectionWindow()->findChild<QComboBox*>("Combo1");
        auto* go = windows.selectionWindow()->findChild<QPushButton*>("Command1");
        const int plane = list == nullptr ? -1 : list->findText("Bf 109E-4");
        if (plane >= 0 && go != nullptr && resetPeak()) {
            const long idle = peakKiB();
            emit list->activated(plane);
            go->click();
            const long peak = peakKiB();
            measured = windows.galleryWindow() != nullptr && state.skinCount == 2501;
            if (measured)
                std::printf("memory go-2501-skins-over-idle-peak = %.2f MiB (peak %.1f MiB, idle "
                            "%.1f MiB)\n",
                            (peak - idle) / 1024.0, peak / 1024.0, idle / 1024.0);
        }
        if (!measured)
            std::fprintf(stderr, "GO did not open the gallery on 2501 skins (%d found)\n",
                         state.skinCount);
        windows.unloadGallery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::filesystem::current_path(before);
    return measured;
}

long filesIn(const std::filesystem::path& folder)
{
    long count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    store = ptl::demo::makeBenchStore(folder.path().toStdString() + "/game",
                                      ptl::demo::benchLastSkinNumber, storeDescriptors);
    storeFolder = QString::fromStdString(store.storeDir.string());
    ptl::demo::writePlaceholderPicture(storeFolder + "/NoPic.jpg", "No picture");
    ptl::demo::writePlaceholderPicture(storeFolder + "/NoSkin.jpg", "No skin");
    for (int i = 0; i < skins; ++i) {
        ptl::demo::writePhotographicPicture(picturePath(i), 101 + i,
                                            QColor::fromHsv(i * 6, 180, 220));
    }
    for (int i = 2480; i < 2500; ++i) { // the opening page of 2501 skins
        ptl::demo::writePhotographicPicture(picturePath(i), 101 + i,
                                            QColor::fromHsv(i % 360, 180, 220));
        // and of the store's own 2501 skins of the bench plane
        const int n = store.matchingNumbers[static_cast<std::size_t>(i)];
        ptl::demo::writePhotographicPicture(storeFolder + "/" + QString::number(n) + ".jpg", n,
                                            QColor::fromHsv(i % 360, 180, 220));
    }
    if (store.matchingSkins != 2501) {
        std::fprintf(stderr, "the store has %d skins of the bench plane\n", store.matchingSkins);
        return 1;
    }
    std::printf("store folder: %ld files\n", filesIn(store.storeDir));
    if (!measureGoMemory())
        return 1;
    gallery = std::make_unique<OpenGallery>();
    const QLabel* cell = gallery->windows.galleryWindow()->image1(0);
    cellSize = cell->contentsRect().size() * cell->devicePixelRatioF();
    if (cell->pixmap().isNull() || QImage(picturePath(0)).size() != QSize(1024, 768)) {
        std::fprintf(stderr, "the gallery did not show the bench pictures\n");
        return 1;
    }
    if (!windowShowsTheFloorsPictures())
        return 1;
    std::printf("store: %d pictures of 1024x768 (%lld KB on average) in %s, cells of %dx%d "
                "device pixels; %d decoding threads (the pool's and the calling one)\n",
                skins, averagePictureBytes() / 1024, qPrintable(storeFolder), cellSize.width(),
                cellSize.height(), std::min(QThread::idealThreadCount(), ptl::decodingThreads) + 1);

    ptl::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool complete = reporter.printComparisons({
        {"page-change-vs-literal", "PageChange", "LiteralPageChange"},
        {"page-change-vs-floor", "PageChange", "FloorPageChange"},
        {"page-change-vs-parallel-floor", "PageChange", "ParallelFloorPageChange"},
        {"page-change-vs-8-thread-floor", "PageChange", "EightThreadFloorPageChange"},
        {"open-2501-vs-21-skins", "OpenGallery2501", "OpenGallery21"},
    });
    gallery.reset();
    benchmark::Shutdown();
    return complete ? 0 : 1;
}
