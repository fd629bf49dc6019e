#include "app/qt/ProgramIdentity.h"

#include "app/qt/IconOnFirstUse.h"

#include <QApplication>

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

void applyProgramIdentity(const EditionProfile& profile)
{
    loadProgramResources();
    const VersionData& version = profile.version;
    QApplication::setApplicationName(qs(version.productName));
    QApplication::setApplicationVersion(qs(version.displayVersion));
    // No display name: the platform would append it to every window title,
    // and a message box's title bar must show the program title alone.
    QApplication::setWindowIcon(iconOnFirstUse(QStringLiteral(":/paintloupe/icon.png")));
}

} // namespace ptl
