#include "app/qt/ProgramStart.h"

#include "app/qt/ProgramIdentity.h"
#include "app/qt/ProgramWindows.h"
#include "gallery/qt/WindowPrinter.h"
#include "platform/qt/QtDesktop.h"
#include "state/Module1.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace ptl {

namespace {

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
    applyProgramIdentity(profile);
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
