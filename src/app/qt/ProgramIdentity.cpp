// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/ProgramIdentity.h"

#include "app/qt/IconOnFirstUse.h"
#include "app/qt/WindowIconSizes.h"
#include "form/qt/FormText.h"

#include <QApplication>

// The icon lives in a static library: pull its resource in by name.
static void loadProgramResources()
{
    Q_INIT_RESOURCE(paintloupe);
}

namespace ptl {

void applyProgramIdentity(const EditionProfile& profile)
{
    loadProgramResources();
    const VersionData& version = profile.version;
    QApplication::setApplicationName(formText(version.productName));
    QApplication::setApplicationVersion(formText(version.displayVersion));
    // No display name: the platform would append it to every window title,
    // and a message box's title bar must show the program title alone.
    QApplication::setWindowIcon(
        atWindowIconSizes(iconOnFirstUse(QStringLiteral(":/paintloupe/window-icon.png"))));
}

} // namespace ptl
