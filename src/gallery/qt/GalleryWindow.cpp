#include "gallery/qt/GalleryWindow.h"

#include "form/qt/FormButton.h"
#include "form/qt/FormWidgets.h"
#include "gallery/GalleryPages.h"
#include "gallery/RestoreMenu.h"
#include "gallery/qt/DisplayText.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/PagePictures.h"
#include "gallery/qt/RestoreMenu.h"
#include "gallery/qt/WindowPrinter.h"
#include "install/SkinInstaller.h"
#include "install/SkinSelection.h"
#include "install/VirtualStoreCopies.h"
#include "platform/TodayDate.h"
#include "platform/Twips.h"
#include "platform/qt/WindowFrame.h"
#include "state/WindowSwitchboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace ptl {

GalleryWindow::GalleryWindow(WindowSwitchboard& windows, WindowPrinter& printer)
    : windows_(windows), printer_(printer), form_(designedGalleryForm(windows.profile))
{
    setObjectName(formText(form_.name));
    buildWidgets();
    syncWidgets();
}

GalleryWindow::~GalleryWindow() = default;

QLabel* GalleryWindow::image1(int cell) const
{
    return image1_[cell];
}
CaptionLabel* GalleryWindow::label1(int cell) const
{
    return label1_[cell];
}
QWidget* GalleryWindow::shape1() const
{
    return shape1_;
}

void GalleryWindow::buildWidgets()
{
    setWindowTitle(displayText(form_.caption));
    fillBackground(*this, form_.background);
    if (windowIcon().isNull() && !QApplication::windowIcon().isNull()) {
        setWindowIcon(QApplication::windowIcon());
    }
    for (int k = 0; k < gallery::cellCount; ++k) {
        image1_[k] = new ThumbnailCell(this, form_.image[k].border);
        image1_[k]->setObjectName(formText(form_.image[k].name));
        connect(image1_[k], &ThumbnailCell::clicked, this, [this, k] { image1Click(k); });
        label1_[k] = new CaptionLabel(this);
        buildLabel(*label1_[k], form_.label[k]);
        // Captions pass clicks on to the window: only the pictures react.
        label1_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label2_ = new QLabel(this);
    label3_ = new QLabel(this);
    label4_ = new QLabel(this);
    buildLabel(*label2_, form_.label2);
    buildLabel(*label3_, form_.label3);
    buildLabel(*label4_, form_.label4);
    // Above the thumbnails, below the buttons that a short layout may move
    // under a frame left on a lower row.
    shape1_ = new SelectionFrame(this, qtColour(form_.shape1.colour), form_.shape1.lineWidth);
    shape1_->setObjectName(formText(form_.shape1.name));
    for (int j = 0; j < gallery::buttonCount; ++j) {
        command1_[j] = new FormButton(this);
        buildButton(*command1_[j], form_.command1[j]);
        connect(command1_[j], &QPushButton::clicked, this, [this, j] { command1Click(j); });
    }
    applyKeyboardOrder(*this, gallery::keyboardOrder);
    command1_[gallery::loadButton]->setToolTip(displayText(loadButtonToolTip));
}

void GalleryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    showRestoreMenu(*this, windows_, event->globalPos());
}

void GalleryWindow::syncWidgets()
{
    for (int k = 0; k < gallery::cellCount; ++k) {
        const PictureControl& image = form_.image[k];
        image1_[k]->setGeometry(pixelRect(image.rect));
        image1_[k]->setVisible(image.visible);
        image1_[k]->setToolTip(literalToolTip(image.tooltip));
        syncLabel(*label1_[k], form_.label[k]);
    }
    syncLabel(*label2_, form_.label2);
    syncLabel(*label3_, form_.label3);
    syncLabel(*label4_, form_.label4);
    for (int j = 0; j < gallery::buttonCount; ++j) {
        syncButton(*command1_[j], form_.command1[j]);
    }
    shape1_->setGeometry(pixelRect(form_.shape1.rect));
    shape1_->setVisible(form_.shape1.visible);
    placeWindow();
}

// The model's sizes are outer sizes. The client area is what remains inside
// the platform's frame, but never so little that the buttons, which stand
// below the last visible row of captions, are cut off.
QSize GalleryWindow::clientSize() const
{
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const PixelRect client =
        clientOf({0, 0, twipsToPixels(form_.width), twipsToPixels(form_.height)}, margins);
    int width = client.width;
    int height = client.height;
    for (const QPushButton* button : command1_) {
        if (!button->isHidden()) {
            height = std::max(height, button->geometry().bottom() + 1 + 4);
            width = std::max(width, button->geometry().right() + 1 + 4);
        }
    }
    return {width, height};
}

// Page changes set the size only: the window stays where it is.
void GalleryWindow::placeWindow()
{
    setFixedSize(clientSize());
}

// The outer top-left corner at the screen's top-left corner.
void GalleryWindow::placeAtCorner()
{
    const QRect area = screen() != nullptr ? screen()->geometry() : QRect();
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const QSize client = clientSize();
    placeOuter(*this,
               {area.x(), area.y(), client.width() + margins.left + margins.right,
                client.height() + margins.top + margins.bottom},
               margins);
}

void GalleryWindow::formLoad()
{
    windows_.unloadSelectionWindow();
    // The frame is known before the window is mapped, and the first page
    // is laid out before it too: the window appears once, at the corner and
    // at its size, and is never seen elsewhere or resized in view.
    frame_ = std::make_unique<WindowFrame>(*this);
    frame_->onChange([this] { placeAtCorner(); });
    PagePictures pictures(image1_, form_);
    GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
    openGalleryPages(context);
    pictures.show();
    syncWidgets();
    placeAtCorner();
    show();
}

void GalleryWindow::unload()
{
    unloading_ = true;
    hide();
    deleteLater();
}

void GalleryWindow::image1Click(int cell)
{
    if (cell < 0 || cell >= gallery::cellCount) {
        return;
    }
    frameCell(form_, cell);
    selectSkinOfCell(windows_.state, cell, windows_.state.pageCount > 1);
    syncWidgets();
}

void GalleryWindow::command1Click(int index)
{
    const std::string title(windows_.profile.messageTitle);
    switch (index) {
    case gallery::loadButton: {
        if (const auto question =
                virtualStoreQuestionForInstall(windows_.state, chosenPlaneCode(windows_))) {
            if (!windows_.desktop.askYesNo({*question, MessageIcon::Warning, title})) {
                return;
            }
        }
        const InstallOutcome outcome =
            installSelectedSkin(windows_.state, windows_.profile, chosenPlaneCode(windows_));
        if (outcome.stopMessage) {
            windows_.desktop.showMessage({*outcome.stopMessage, MessageIcon::Information, title});
        }
        const std::string report = outcome.reportText();
        if (!report.empty()) {
            windows_.desktop.showMessage({report, MessageIcon::Information, title});
        }
        return;
    }
    case gallery::cancelButton:
        windows_.unloadGallery();
        windows_.loadSelectionWindow();
        return;
    case gallery::nextButton:
    case gallery::previousButton: {
        PagePictures pictures(image1_, form_);
        GalleryContext context{windows_.state, form_, pictures, todayMonthDayYear()};
        if (index == gallery::nextButton) {
            nextPage(context);
        } else {
            previousPage(context);
        }
        pictures.show();
        syncWidgets();
        return;
    }
    case gallery::exitButton:
        windows_.desktop.endProgram();
        return;
    case gallery::printButton: {
        if (const MaybeFailure failed = printer_.printWindow(*this)) {
            windows_.desktop.showMessage({std::string(windows_.profile.printFailurePrefix) +
                                              std::to_string(failed->number) + ":\r\n" +
                                              failed->description,
                                          MessageIcon::Information, title});
        }
        return;
    }
    default:
        return;
    }
}

void GalleryWindow::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    // The gallery is the program's only window: closing it ends the program.
    event->ignore();
    windows_.desktop.endProgram();
}

} // namespace ptl
