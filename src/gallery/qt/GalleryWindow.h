// SPDX-License-Identifier: GPL-3.0-or-later
// PtL3B, the gallery window: the found skins as thumbnails, 20 to a page,
// with paging, printing, Cancel, Exit, the thumbnail click and "Load to EAW".
//
// The window keeps its controls as a model in twips (gallery/GalleryForm.h,
// in the form vocabulary of form/FormVocabulary.h). The page routines and
// the selection (gallery/GalleryPages.h, install/SkinSelection.h) change
// only that model and the program state; the window builds its widgets from
// the model through the form adapter (form/qt/FormWidgets.h), and after
// every handler syncWidgets() brings them in line with it; placeWindow()
// turns the model's outer size into a client size inside the platform's
// frame (form/qt/WindowFrame.h). Pictures reach the cells through
// PagePictures, which decodes a whole page at a time straight to each cell's
// size.
//
// The window holds no state of its own beyond the model: it reads and writes
// Module1 through the WindowSwitchboard, which also loads and unloads the two
// windows. Its events go to the Qt-free handlers (gallery/GalleryHandlers.h),
// which decide what happens and which boxes it shows. Message boxes and
// ending the program go through the DesktopSeams there, printing through the
// WindowPrinter it is given, so tests can watch both.
#pragma once

#include "gallery/GalleryForm.h"
#include "gallery/GalleryHandlers.h"
#include "gallery/PictureSource.h"
#include "gallery/qt/GalleryWidgets.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace ptl {

class WindowSwitchboard;
class WindowPrinter;
class WindowFrame;
class PictureForecast;

class GalleryWindow : public QWidget, private GalleryView {
    Q_OBJECT
public:
    GalleryWindow(WindowSwitchboard& windows, WindowPrinter& printer);
    ~GalleryWindow() override;

    void formLoad();
    void unload();
    // Gets a window made for the next opening ready for formLoad() while the
    // program waits (for a message box): it asks the window manager for the
    // frame and decodes the opening page's pictures ahead. Nothing is shown,
    // and neither the program state nor the window's form changes.
    void prepareOpening();

    // The handlers, by the control arrays' index.
    void command1Click(int index);
    void image1Click(int cell);

    // For tests and for printing.
    const GalleryForm& form() const { return form_; }
    double zoom() const { return zoom_; }
    QLabel* image1(int cell) const;
    CaptionLabel* label1(int cell) const;
    QLabel* label2() const { return label2_; }
    QLabel* label3() const { return label3_; }
    QLabel* label4() const { return label4_; }
    QWidget* shape1() const;
    QPushButton* command1(int index) const { return command1_[index]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Anywhere on the window, cells and background: gallery/qt/RestoreMenu.h.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWidgets();
    void openMenuFromKeyboard();
    // The keyboard in the grid: `cell` becomes the current one, focused.
    void focusCell(int cell);
    void syncGridStop();
    // The widget of a keyboard stop (the grid's current cell for the grid);
    // null for -1.
    QWidget* keyboardStop(int stop) const;
    GalleryWindowContext context();

    // GalleryView
    void syncWidgets() override;
    void fillPage(const std::function<void(PictureSource&)>& pageRoutine) override;
    MaybeFailure printWindow() override;

    void placeWindow();
    void keepHeadingsInside();
    void fitToScreen();
    void placeAtCorner();
    QSize clientSize() const;

    WindowSwitchboard& windows_;
    WindowPrinter& printer_;
    GalleryForm form_;
    bool unloading_ = false;
    // 1 as designed; less when the window would not fit its screen.
    double zoom_ = 1.0;
    // The frame around the window, from its opening on.
    std::unique_ptr<WindowFrame> frame_;
    // The opening page's pictures decoded ahead, until the opening.
    std::unique_ptr<PictureForecast> forecast_;
    std::array<ThumbnailCell*, gallery::cellCount> image1_{};
    std::array<CaptionLabel*, gallery::cellCount> label1_{};
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    SelectionFrame* shape1_ = nullptr;
    std::array<QPushButton*, gallery::buttonCount> command1_{};
};

} // namespace ptl
