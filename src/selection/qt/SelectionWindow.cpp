// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/qt/SelectionWindow.h"

#include "form/Twips.h"
#include "form/qt/FirstPaint.h"
#include "form/qt/FormButton.h"
#include "form/qt/FormWidgets.h"
#include "form/qt/WindowFrame.h"
#include "platform/files/PathResolution.h"
#include "state/WindowSwitchboard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace ptl {

SelectionWindow::SelectionWindow(WindowSwitchboard& windows)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      windows_(windows), form_(designedSelectionForm(windows.profile))
{
    setObjectName(formText(form_.name));
    buildWidgets();
    syncWidgets();
}

SelectionWindow::~SelectionWindow() = default;

SelectionContext SelectionWindow::context()
{
    return {windows_, form_, *this};
}

void SelectionWindow::buildWidgets()
{
    setWindowTitle(formText(form_.caption));
    setFixedSize(twipsToPixels(form_.clientWidth), twipsToPixels(form_.clientHeight));
    fillBackground(*this, form_.background);

    panel_ = new QFrame(this);
    buildPanel(*panel_, form_.sspanel1);

    label1_ = new QLabel(panel_);
    buildLabel(*label1_, form_.label1);

    combo1_ = new QComboBox(panel_);
    buildList(*combo1_, form_.combo1);
    combo1_->setEditable(true);
    // Typed text chooses only by the handler's rule, at GO: no new entries,
    // no completion, and no choosing of a matching entry by Qt when editing
    // ends (Enter, Tab, focus loss).
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setCompleter(nullptr);
    QObject::disconnect(combo1_->lineEdit(), &QLineEdit::editingFinished, combo1_, nullptr);
    combo1_->setEditText(formText(form_.combo1.text));
    // The model holds what the field shows: GO acts on typed text as well.
    connect(combo1_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.combo1.text = text.toStdString(); });
    // Return in the list presses GO (the open list takes its own Return).
    combo1_->installEventFilter(this);
    combo1_->lineEdit()->installEventFilter(this);
    // activated() comes from a choice in the open list and from the arrow
    // keys, never from setting the index in code.
    connect(combo1_, &QComboBox::activated, this, [this](int index) {
        SelectionContext selection = context();
        selection::combo1Click(selection, index);
        syncWidgets();
    });

    label2_ = new QLabel(panel_);
    buildLabel(*label2_, form_.label2);

    command1_ = new FormButton(panel_);
    buildButton(*command1_, form_.command1);
    connect(command1_, &QPushButton::clicked, this, [this] {
        SelectionContext selection = context();
        selection::command1Click(selection);
        syncWidgets();
    });
    command2_ = new FormButton(panel_);
    buildButton(*command2_, form_.command2);
    connect(command2_, &QPushButton::clicked, this, [this] {
        SelectionContext selection = context();
        selection::command2Click(selection);
    });

    applyKeyboardOrder(*this, selection::keyboardOrder);
    combo1_->setFocus();
}

void SelectionWindow::syncWidgets()
{
    syncLabel(*label1_, form_.label1, zoom_);
    syncLabel(*label2_, form_.label2, zoom_);
    syncButton(*command1_, form_.command1, zoom_);
    syncButton(*command2_, form_.command2, zoom_);
    const std::vector<std::string>& entries = form_.combo1.entries;
    if (static_cast<std::size_t>(combo1_->count()) != entries.size()) {
        combo1_->clear();
        for (const std::string& entry : entries) {
            combo1_->addItem(formText(entry));
        }
        // Adding the first entry made it current; the list starts with none.
        combo1_->setCurrentIndex(-1);
        combo1_->setEditText(formText(form_.combo1.text));
        // Typing replaces the start text, as in a Windows list.
        combo1_->lineEdit()->selectAll();
    }
    // A plane chosen by its typed name: its entry becomes the current one.
    const QString fieldText = formText(form_.combo1.text);
    if (combo1_->currentText() != fieldText) {
        const int entry = combo1_->findText(fieldText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0) {
            combo1_->setCurrentIndex(entry);
        } else {
            combo1_->setEditText(fieldText);
        }
    }
    if (form_.busyPointer) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

bool SelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) {
                command1_->click();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelectionWindow::paintNow()
{
    syncWidgets();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SelectionWindow::focusPlaneList()
{
    combo1_->setFocus();
}

void SelectionWindow::formLoad()
{
    // On screen at once, painted, so that it is seen while the store is scanned, and
    // centred from its outer size before it is mapped: the frame is known
    // first, so the window never shows elsewhere. Should the window manager
    // frame it otherwise after all, it is centred again from that frame.
    frame_ = std::make_unique<WindowFrame>(*this);
    frame_->onChange([this] { centreOnScreen(); });
    fitToScreen();
    centreOnScreen();
    show();
    // The list has the focus from the start and shows it as after a Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Painted on the screen before the scan holds the thread.
    waitForFirstPaint(*this);

    SelectionContext selection = context();
    selection::formLoad(selection, platform::currentDirectory());
    syncWidgets();
}

// The zoom at which the window, frame included, fits the screen's area
// without its task bars.
void SelectionWindow::fitToScreen()
{
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->availableGeometry();
    const FrameMargins& margins = frame_->margins();
    const double zoom = fittingZoom(area.width(), area.height(), [&](double z) {
        const PixelRect outer =
            outerOf({0, 0, zoomedPixels(form_.clientWidth, z), zoomedPixels(form_.clientHeight, z)},
                    margins);
        return PixelSize{outer.width, outer.height};
    });
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    zoomPanel(*panel_, form_.sspanel1, zoom_);
    zoomList(*combo1_, form_.combo1, zoom_);
    zoomFont(*label1_, form_.label1.font, zoom_);
    zoomFont(*label2_, form_.label2.font, zoom_);
    zoomFont(*command1_, form_.command1.font, zoom_);
    zoomFont(*command2_, form_.command2.font, zoom_);
    syncWidgets();
}

void SelectionWindow::centreOnScreen()
{
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->geometry();
    const FrameMargins& margins = frame_->margins();
    const PixelRect outerSize = outerOf(
        {0, 0, zoomedPixels(form_.clientWidth, zoom_), zoomedPixels(form_.clientHeight, zoom_)},
        margins);
    placeOuter(*this,
               centredOuter({area.x(), area.y(), area.width(), area.height()}, outerSize.width,
                            outerSize.height),
               margins);
}

void SelectionWindow::unload()
{
    unloadedByProgram_ = true;
    hide();
    deleteLater();
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!unloadedByProgram_) {
        SelectionContext selection = context();
        selection::closedFromTitleBar(selection);
    }
}

} // namespace ptl
