#include "app/qt/ProgramStart.h"

#include "app/qt/ProgramWindows.h"
#include "gallery/qt/WindowPrinter.h"
#include "platform/qt/QtDesktop.h"
#include "state/Module1.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

// The icon lives in a static library: pull its resource in by name.
static void loadProgramResources()
{
    Q_INIT_RESOURCE(paintloupe);
}

namespace ptl {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Prints the window's current image on the default printer, scaled to fit
// the page.
class DefaultPrinterWindowPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget& window) override
    {
        if (QPrinterInfo::defaultPrinter().isNull()) {
            return makeFailure(failure::printerError);
        }
        QPrinter printer(QPrinterInfo::defaultPrinter());
        const QPixmap image = window.grab();
        QPainter painter;
        if (!painter.begin(&printer)) {
            return makeFailure(failure::printerError);
        }
        const QRect page = painter.viewport();
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(page.topLeft(), size), image);
        if (!painter.end()) {
            return makeFailure(failure::printerError);
        }
        return std::nullopt;
    }
};

} // namespace

int runProgram(const EditionProfile& profile, int argc, char** argv)
{
    QApplication app(argc, argv);
    loadProgramResources();
    const VersionData& version = profile.version;
    QApplication::setApplicationName(qs(version.applicationName));
    QApplication::setApplicationVersion(qs(version.displayVersion));
    QApplication::setApplicationDisplayName(qs(profile.windowCaption));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/paintloupe/icon.png")));
    // The windows end the program themselves (Cancel, Exit, the title bar).
    QApplication::setQuitOnLastWindowClosed(false);

    Module1 state(profile);
    QtDesktop desktop;
    DefaultPrinterWindowPrinter printer;
    ProgramWindows windows(state, profile, desktop, printer);
    windows.loadSelectionWindow();
    if (desktop.endRequested()) {
        return 0;
    }
    return QApplication::exec();
}

} // namespace ptl
