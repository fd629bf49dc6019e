// PtL3B, the gallery window (a stand-in until the gallery itself lands: it
// only takes over from the selection window).
#pragma once

#include <QWidget>

namespace ptl {

class ProgramWindows;

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(ProgramWindows& windows);
    void formLoad();
    void unload();

private:
    ProgramWindows& windows_;
};

} // namespace ptl
