#include "gallery/qt/GalleryWindow.h"

#include "app/qt/ProgramWindows.h"

namespace ptl {

GalleryWindow::GalleryWindow(ProgramWindows& windows) : windows_(windows)
{
    setObjectName(QStringLiteral("PtL3B"));
    setWindowTitle(
        QString::fromUtf8(windows_.profile.windowCaption.data(),
                          static_cast<qsizetype>(windows_.profile.windowCaption.size())));
}

void GalleryWindow::formLoad()
{
    windows_.unloadSelectionWindow();
    show();
}

void GalleryWindow::unload()
{
    hide();
    deleteLater();
}

} // namespace ptl
