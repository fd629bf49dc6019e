// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/ProgramWindows.h"

#include "gallery/qt/GalleryWindow.h"
#include "selection/qt/SelectionWindow.h"

namespace ptl {

namespace {

void keepUntilCollected(std::vector<QPointer<QWidget>>& unloaded, QWidget* window)
{
    // Entries whose widget is gone are dropped here, so that repeated reloads do not make the list
    // grow.
    std::erase_if(unloaded, [](const QPointer<QWidget>& w) { return w.isNull(); });
    unloaded.emplace_back(window);
}

} // namespace

ProgramWindows::ProgramWindows(Module1& state, const EditionProfile& profile, DesktopSeams& desktop,
                               WindowPrinter& printer)
    : WindowSwitchboard(state, profile, desktop), printer(printer)
{
    preparation_.setSingleShot(true);
    // Made and prepared in one event, the box's first: the decoding of the
    // opening's pictures then starts while the window manager frames the
    // box, which takes longer than making the gallery does.
    QObject::connect(&preparation_, &QTimer::timeout, [this] {
        if (!prepared_) {
            prepared_ = new GalleryWindow(*this, this->printer);
        }
        prepared_->prepareOpening();
    });
}

ProgramWindows::~ProgramWindows()
{
    // Windows unloaded but not yet collected by the event loop go too.
    for (const QPointer<QWidget>& window : unloaded_) {
        delete window.data();
    }
    delete selection_.data();
    delete gallery_.data();
    delete prepared_.data();
}

SelectionWindow* ProgramWindows::selectionWindow() const
{
    return selection_.data();
}

GalleryWindow* ProgramWindows::galleryWindow() const
{
    return gallery_.data();
}

void ProgramWindows::loadSelectionWindow()
{
    unloadSelectionWindow();
    selection_ = new SelectionWindow(*this);
    selection_->formLoad();
}

void ProgramWindows::unloadSelectionWindow()
{
    if (selection_) {
        keepUntilCollected(unloaded_, selection_.data());
        SelectionWindow* window = selection_;
        // Cleared before unload() runs, so that anything it calls back finds no open selection
        // window and cannot unload this one twice.
        selection_ = nullptr;
        window->unload();
    }
}

void ProgramWindows::loadGallery()
{
    unloadGallery();
    preparation_.stop();
    gallery_ = prepared_ ? prepared_.data() : new GalleryWindow(*this, printer);
    prepared_ = nullptr;
    gallery_->formLoad();
}

void ProgramWindows::prepareGallery()
{
    // Runs in the box's own event loop, after the box has been shown.
    delete prepared_.data();
    preparation_.start(0);
}

void ProgramWindows::unloadGallery()
{
    if (gallery_) {
        keepUntilCollected(unloaded_, gallery_.data());
        GalleryWindow* window = gallery_;
        gallery_ = nullptr;
        window->unload();
    }
}

} // namespace ptl
