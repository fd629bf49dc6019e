// SPDX-License-Identifier: GPL-3.0-or-later
// PtL3A, the selection window: the user picks a base plane from the list and
// presses GO to search the skin store for it, or Cancel to end the program.
//
// The window keeps its controls as a model in twips (selection/
// SelectionForm.h) and its handlers' rules and texts in selection/
// SelectionHandlers.h. It builds its widgets from the model through the form
// adapter (form/qt/FormWidgets.h), forwards each event to its handler and
// brings the widgets in line with the model afterwards. Its own steps are
// the ones only a window can take: showing itself at once and centring its
// outer rectangle inside the platform's frame (form/qt/WindowFrame.h).
//
// The window keeps nothing across its reloads: the chosen plane and the
// search result stay with the WindowSwitchboard and the program state it
// holds.
#pragma once

#include "selection/SelectionForm.h"
#include "selection/SelectionHandlers.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ptl {

class WindowSwitchboard;
class WindowFrame;

class SelectionWindow : public QWidget, private SelectionView {
    Q_OBJECT
public:
    explicit SelectionWindow(WindowSwitchboard& windows);
    ~SelectionWindow() override;

    // Form_Load: shows and centres the window, then the handler's steps.
    void formLoad();
    // Closes the window for the program (not the user): hidden at once,
    // deleted once control is back in the event loop.
    void unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Return in the plane list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void centreOnScreen();
    void fitToScreen();
    SelectionContext context();

    // SelectionView
    void syncWidgets() override;
    void paintNow() override;
    void focusPlaneList() override;

    WindowSwitchboard& windows_;
    SelectionForm form_;
    QFrame* panel_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    bool unloadedByProgram_ = false;
    // 1 as designed; less when the window would not fit its screen.
    double zoom_ = 1.0;
    std::unique_ptr<WindowFrame> frame_;
};

} // namespace ptl
