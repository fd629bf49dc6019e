// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/GalleryWindow.h"

#include "form/Twips.h"
#include "form/qt/FormButton.h"
#include "form/qt/FormLabel.h"
#include "form/qt/FormText.h"
#include "form/qt/FormWidgets.h"
#include "form/qt/WindowFrame.h"
#include "gallery/GalleryPages.h"
#include "gallery/RestoreMenu.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/PagePictures.h"
#include "gallery/qt/PictureForecast.h"
#include "gallery/qt/RestoreMenu.h"
#include "gallery/qt/WindowPrinter.h"
#include "platform/os/TodayDate.h"
#include "state/WindowSwitchboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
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
    setWindowTitle(formText(form_.caption));
    fillBackground(*this, form_.background);
    if (windowIcon().isNull() && !QApplication::windowIcon().isNull()) {
        setWindowIcon(QApplication::windowIcon());
    }
    for (int k = 0; k < gallery::cellCount; ++k) {
        image1_[k] = new ThumbnailCell(this, form_.image[k].border);
        image1_[k]->setObjectName(formText(form_.image[k].name));
        paintTextIn(*image1_[k], form_.image[k].borderColour);
        connect(image1_[k], &ThumbnailCell::clicked, this, [this, k] { image1Click(k); });
        connect(image1_[k], &ThumbnailCell::stepRequested, this,
                [this, k](int delta) { focusCell(thumbnailStep(form_, k, delta)); });
        connect(image1_[k], &ThumbnailCell::edgeRequested, this,
                [this](bool last) { focusCell(last ? lastVisibleCell(form_) : 0); });
        label1_[k] = new CaptionLabel(this);
        buildLabel(*label1_[k], form_.label[k]);
        // Captions pass clicks on to the window: only the pictures react.
        label1_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label2_ = new FormLabel(this);
    label3_ = new FormLabel(this);
    label4_ = new FormLabel(this);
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
}

void GalleryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openMenuFromKeyboard(); // the Menu key
        return;
    }
    showRestoreMenu(*this, windows_, event->globalPos());
}

// Shift+F10, which Windows turns into the context menu itself but X11 does
// not; the Menu key arrives as a context menu event on either.
void GalleryWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        event->accept();
        openMenuFromKeyboard();
        return;
    }
    // Escape leaves the gallery as Cancel does.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat()) {
            command1Click(gallery::cancelButton);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void GalleryWindow::focusCell(int cell)
{
    form_.currentCell = cell;
    syncGridStop();
    image1_[cell]->setFocus(Qt::TabFocusReason);
}

// The grid is one Tab stop: only its current cell takes Tab.
void GalleryWindow::syncGridStop()
{
    for (int k = 0; k < gallery::cellCount; ++k) {
        image1_[k]->setFocusPolicy(k == form_.currentCell ? Qt::TabFocus : Qt::NoFocus);
    }
}

// At the control that has the focus, with the first entry active, so that
// the arrow keys and Enter go on from there.
void GalleryWindow::openMenuFromKeyboard()
{
    const QWidget* focus = focusWidget();
    const QWidget* anchor = focus != nullptr && isAncestorOf(focus) ? focus : this;
    QTimer::singleShot(0, this, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (!menu->actions().isEmpty()) {
                menu->setActiveAction(menu->actions().first());
            }
        }
    });
    showRestoreMenu(*this, windows_, anchor->mapToGlobal(anchor->rect().center()));
}

QWidget* GalleryWindow::keyboardStop(int stop) const
{
    if (stop < 0) {
        return nullptr;
    }
    return stop < gallery::buttonCount ? static_cast<QWidget*>(command1_[stop])
                                       : image1_[form_.currentCell];
}

void GalleryWindow::syncWidgets()
{
    // The grid's focus follows its current cell, which a click or a page
    // change may have moved.
    const bool gridHadFocus =
        std::find(image1_.begin(), image1_.end(), focusWidget()) != image1_.end();
    syncGridStop();
    for (int k = 0; k < gallery::cellCount; ++k) {
        const PictureControl& image = form_.image[k];
        image1_[k]->setGeometry(pixelRect(image.rect, zoom_));
        image1_[k]->setVisible(image.visible);
        image1_[k]->setToolTip(literalToolTip(image.tooltip));
        syncLabel(*label1_[k], form_.label[k], zoom_);
    }
    syncLabel(*label2_, form_.label2, zoom_);
    syncLabel(*label3_, form_.label3, zoom_);
    syncLabel(*label4_, form_.label4, zoom_);
    // A button that is disabled while it has the focus would hand it to the
    // next one in the chain, Exit after Previous Page: it goes elsewhere.
    int disabledWithFocus = -1;
    for (int j = 0; j < gallery::buttonCount; ++j) {
        if (focusWidget() == command1_[j] && !form_.command1[j].enabled) {
            disabledWithFocus = j;
        }
        syncButton(*command1_[j], form_.command1[j], zoom_);
    }
    if (disabledWithFocus >= 0) {
        if (QWidget* next = keyboardStop(focusAfterDisabling(form_, disabledWithFocus))) {
            next->setFocus(Qt::TabFocusReason);
        }
    }
    keepHeadingsInside();
    shape1_->setGeometry(pixelRect(form_.shape1.rect, zoom_));
    shape1_->setVisible(form_.shape1.visible);
    if (gridHadFocus && focusWidget() != image1_[form_.currentCell]) {
        image1_[form_.currentCell]->setFocus(Qt::TabFocusReason);
    }
    placeWindow();
}

// The headings size themselves to their text, and a wider face than the
// designed one (DejaVu Sans where Arial and its metric twin are missing)
// would push the date past the window's right edge: a heading keeps the
// margin that the first one has on the left, moving left as far as the
// heading before it allows, and only then takes a smaller size.
void GalleryWindow::keepHeadingsInside()
{
    const int margin = zoomedPixels(form_.label2.rect.left, zoom_);
    const int right = clientSize().width() - margin;
    QLabel* previous = label2_;
    for (QLabel* heading : {label4_, label3_}) {
        const LabelControl& control = heading == label3_ ? form_.label3 : form_.label4;
        zoomFont(*heading, control.font, zoom_);
        heading->adjustSize();
        const int leftmost = previous->geometry().right() + 1 + margin;
        for (double shrink = 1.0; heading->geometry().right() + 1 > right; shrink -= 0.05) {
            const int left = std::max(leftmost, right - heading->width());
            heading->move(left, heading->y());
            if (heading->geometry().right() + 1 <= right || shrink < 0.6) {
                break;
            }
            zoomFont(*heading, control.font, zoom_ * shrink);
            heading->adjustSize();
        }
        previous = heading;
    }
}

// The model's sizes are outer sizes. The client area is what remains inside
// the platform's frame, but never so little that the buttons, which stand
// below the last visible row of captions, are cut off.
QSize GalleryWindow::clientSize() const
{
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const PixelRect client = clientOf(
        {0, 0, zoomedPixels(form_.width, zoom_), zoomedPixels(form_.height, zoom_)}, margins);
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

// The zoom at which the window's tallest layout, the designed one, fits the
// screen's area without its task bars, frame included; kept for the window's
// life, so that every page of one gallery has the same scale.
void GalleryWindow::fitToScreen()
{
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->availableGeometry();
    const FrameMargins margins = frame_ ? frame_->margins() : FrameMargins{};
    const ButtonControl& lastButton = form_.command1[gallery::buttonCount - 1];
    const int buttonsTop = gallery::designOuterHeight - gallery::buttonDistanceFromBottom;
    const double zoom = fittingZoom(area.width(), area.height(), [&](double z) {
        const PixelRect client = clientOf({0, 0, zoomedPixels(gallery::designOuterWidth, z),
                                           zoomedPixels(gallery::designOuterHeight, z)},
                                          margins);
        const int width = std::max(client.width, zoomedPixels(lastButton.rect.right(), z) + 4);
        const int height =
            std::max(client.height, zoomedPixels(buttonsTop + lastButton.rect.height, z) + 4);
        return PixelSize{width + margins.left + margins.right,
                         height + margins.top + margins.bottom};
    });
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    for (int k = 0; k < gallery::cellCount; ++k) {
        zoomFont(*label1_[k], form_.label[k].font, zoom_);
    }
    zoomFont(*label2_, form_.label2.font, zoom_);
    zoomFont(*label3_, form_.label3.font, zoom_);
    zoomFont(*label4_, form_.label4.font, zoom_);
    for (int j = 0; j < gallery::buttonCount; ++j) {
        zoomFont(*command1_[j], form_.command1[j].font, zoom_);
    }
    syncWidgets();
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

void GalleryWindow::prepareOpening()
{
    if (forecast_ || frame_) {
        return;
    }
    // The pictures first, as the decoding threads are idle: the opening's
    // page routine, run on copies, tells which pictures the opening will ask
    // for, at the cells' sizes.
    fitToScreen();
    Module1 state = windows_.state;
    GalleryForm form = form_;
    PagePictures planned(image1_, form);
    GalleryContext page{state, form, planned, todayMonthDayYear()};
    openGalleryPages(page);
    std::vector<PictureForecast::Planned> pictures;
    for (auto& [file, size] : planned.plannedDecodes()) {
        pictures.push_back({std::move(file), size});
    }
    forecast_ = std::make_unique<PictureForecast>(std::move(pictures));
    // The frame in an event of its own, so that the box can be painted
    // first if the window manager has it ready by then.
    QTimer::singleShot(0, this, [this] {
        if (!frame_) {
            frame_ = std::make_unique<WindowFrame>(*this, WindowFrame::Answer::Later);
        }
    });
}

void GalleryWindow::formLoad()
{
    windows_.unloadSelectionWindow();
    // The frame is known before the window is mapped, and the first page
    // is laid out before it too: the window appears once, at the corner and
    // at its size, and is never seen elsewhere or resized in view.
    if (frame_) {
        frame_->settle(); // asked for by prepareOpening()
    } else {
        frame_ = std::make_unique<WindowFrame>(*this);
    }
    frame_->onChange([this] { placeAtCorner(); });
    // Before the first page: its pictures are decoded to the cells' sizes.
    fitToScreen();
    fillPage([this](PictureSource& pictures) {
        GalleryContext page{windows_.state, form_, pictures, todayMonthDayYear()};
        openGalleryPages(page);
    });
    forecast_.reset();
    syncWidgets();
    placeAtCorner();
    show();
    // The thumbnails have the focus from the start, shown as after a Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* first = keyboardStop(openingKeyboardStop(form_))) {
        first->setFocus(Qt::TabFocusReason);
    }
}

void GalleryWindow::unload()
{
    unloading_ = true;
    hide();
    deleteLater();
}

GalleryWindowContext GalleryWindow::context()
{
    return {windows_, form_, *this};
}

void GalleryWindow::fillPage(const std::function<void(PictureSource&)>& pageRoutine)
{
    PagePictures pictures(image1_, form_, forecast_.get());
    pageRoutine(pictures);
    pictures.show();
}

MaybeFailure GalleryWindow::printWindow()
{
    return printer_.printWindow(*this);
}

void GalleryWindow::image1Click(int cell)
{
    GalleryWindowContext gallery = context();
    gallery::image1Click(gallery, cell);
}

void GalleryWindow::command1Click(int index)
{
    GalleryWindowContext gallery = context();
    gallery::command1Click(gallery, index);
}

void GalleryWindow::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    event->ignore();
    GalleryWindowContext gallery = context();
    gallery::closedFromTitleBar(gallery);
}

} // namespace ptl
