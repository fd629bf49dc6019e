// PtL3A, the selection window: the user picks a base plane from the list and
// presses GO to search the skin store for it, or Cancel to end the program.
// The window keeps nothing across its reloads: the chosen plane and the
// search result stay with the WindowSwitchboard and the program state it holds.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ptl {

class WindowSwitchboard;
struct SearchStop;
class WindowFrame;

class SelectionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SelectionWindow(WindowSwitchboard& windows);
    ~SelectionWindow() override;

    // Form_Load: shows and centres the window, derives the folders, scans
    // the store, checks the installation and fills the plane list.
    void formLoad();
    // Closes the window for the program (not the user): hidden at once,
    // deleted once control is back in the event loop.
    void unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void centreOnScreen();
    void fillPlaneList();

    void combo1Click(int index);
    void command1Click();
    void command2Click();

    void reportSearchStop(const SearchStop& stop);
    void showError(int number, const std::string& description);
    void showWarning(const std::string& text);
    void returnToIdle();

    WindowSwitchboard& windows_;
    QFrame* panel_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    bool unloadedByProgram_ = false;
    std::unique_ptr<WindowFrame> frame_;
};

} // namespace ptl
