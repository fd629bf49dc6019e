// PtL3B, the gallery window: the found skins as thumbnails, 20 to a page,
// with paging, printing, Cancel, Exit, the thumbnail click and "Load to EAW".
//
// The window keeps its controls as a model in twips (gallery/GalleryForm.h).
// The page routines and the selection (gallery/GalleryPages.h,
// install/SkinSelection.h) change only that model and the program state; after
// every handler syncWidgets() copies the model onto the widgets through
// twipsToPixels, and placeWindow() turns the model's outer size into a client
// size once the platform's frame is known. Pictures reach the cells through
// PagePictures, which decodes a whole page at a time straight to each cell's
// size.
//
// The window holds no state of its own beyond the model: it reads and writes
// Module1 through ProgramWindows, which also loads and unloads the two
// windows. Message boxes and ending the program go through the DesktopSeams
// there, printing through its WindowPrinter, so tests can watch both.
#pragma once

#include "gallery/GalleryForm.h"
#include "gallery/PictureSource.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace ptl {

class ProgramWindows;
class ThumbnailCell;
class SelectionFrame;

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(ProgramWindows& windows);
    ~GalleryWindow() override;

    void formLoad();
    void unload();

    // The handlers, by the control arrays' index.
    void command1Click(int index);
    void image1Click(int cell);

    // For tests and for printing.
    const GalleryForm& form() const { return form_; }
    QLabel* image1(int cell) const;
    QLabel* label1(int cell) const;
    QLabel* label2() const { return label2_; }
    QLabel* label3() const { return label3_; }
    QLabel* label4() const { return label4_; }
    QWidget* shape1() const;
    QPushButton* command1(int index) const { return command1_[index]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildWidgets();
    void syncWidgets();
    void placeWindow();
    QSize frameExtra() const;

    ProgramWindows& windows_;
    GalleryForm form_;
    bool unloading_ = false;
    // The frame size that the client size was computed with; a window
    // manager tells it only some time after the window is shown.
    QSize appliedFrameExtra_;
    bool keepAtTopLeft_ = false;
    std::array<ThumbnailCell*, gallery::cellCount> image1_{};
    std::array<QLabel*, gallery::cellCount> label1_{};
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    SelectionFrame* shape1_ = nullptr;
    std::array<QPushButton*, gallery::buttonCount> command1_{};
};

} // namespace ptl
