#include "app/qt/ProgramStart.h"

#include "app/qt/ProgramWindows.h"
#include "gallery/qt/DefaultPrinter.h"
#include "platform/qt/QtDesktop.h"
#include "state/Module1.h"

#include <QApplication>
#include <QIcon>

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

} // namespace

int runProgram(const EditionProfile& profile, int argc, char** argv)
{
    QApplication app(argc, argv);
    loadProgramResources();
    const VersionData& version = profile.version;
    QApplication::setApplicationName(qs(version.applicationName));
    QApplication::setApplicationVersion(qs(version.displayVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/paintloupe/icon.png")));
    // The windows end the program themselves (Cancel, Exit, the title bar).
    QApplication::setQuitOnLastWindowClosed(false);

    Module1 state(profile);
    QtDesktop desktop;
    DefaultPrinter printer;
    ProgramWindows windows(state, profile, desktop, printer);
    windows.loadSelectionWindow();
    if (desktop.endRequested()) {
        return 0;
    }
    return QApplication::exec();
}

} // namespace ptl
