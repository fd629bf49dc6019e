// SPDX-License-Identifier: GPL-3.0-or-later
// A generated game folder with the program's folder as the current
// directory, and the program's windows on top of it, for the selection
// window's tests.
#pragma once

#include "app/qt/ProgramWindows.h"
#include "gallery/qt/GalleryWindow.h"
#include "gallery/qt/WindowPrinter.h"
#include "selection/BasePlaneTable.h"
#include "selection/qt/SelectionWindow.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"
#include "support/qt/RecordingDesktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ptl::test {

class NoPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget&) override { return std::nullopt; }
};

// A game folder: eaw.ini, the program folder PtL and the skin store under
// its long name.
class GameFolder {
public:
    GameFolder()
    {
        builder_.standardLayout("[EAW]\n", "PtL");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path() / "PtL");
    }
    ~GameFolder() { std::filesystem::current_path(previous_); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const TempFolder& folder() const { return folder_; }
    const GameFolderBuilder& builder() const { return builder_; }

    void addSkin(int number, std::string_view code, std::string_view name = "Some skin") const
    {
        builder_.descriptor(number, Descriptor::quotedLine(code, name));
    }
    void addSkins(int first, int count, std::string_view code) const
    {
        for (int n = first; n < first + count; ++n) {
            addSkin(n, code);
        }
    }
    void writeStoreFile(std::string_view name, std::string_view content) const
    {
        builder_.storeFile(name, content);
    }
    void removeStoreFile(std::string_view name) const { builder_.removeStoreFile(name); }
    void removeGameFile(std::string_view name) const { builder_.removeGameFile(name); }

private:
    TempFolder folder_;
    GameFolderBuilder builder_{folder_};
    std::filesystem::path previous_;
};

// The program's state and windows for one edition, with recording seams
// and a printer that prints (or one of the test's own).
struct Program {
    explicit Program(const EditionProfile& profile,
                     std::unique_ptr<WindowPrinter> windowPrinter = std::make_unique<NoPrinter>())
        : state(profile), printer(std::move(windowPrinter)),
          windows(state, profile, desktop, *printer)
    {
    }
    ~Program() { collectUnloaded(); }

    SelectionWindow* window() const { return windows.selectionWindow(); }
    template <typename Widget> Widget* control(const char* name) const
    {
        return window() == nullptr ? nullptr : window()->findChild<Widget*>(name);
    }
    QComboBox* combo1() const { return control<QComboBox>("Combo1"); }
    QLabel* label2() const { return control<QLabel>("Label2"); }
    QPushButton* go() const { return control<QPushButton>("Command1"); }
    QPushButton* cancel() const { return control<QPushButton>("Command2"); }

    void load() { windows.loadSelectionWindow(); }

    // Chooses entry k of the plane list with the mouse, as a user would.
    void chooseWithMouse(int k) const
    {
        QComboBox* list = combo1();
        list->showPopup();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex item = view->model()->index(k, 0);
        view->scrollTo(item);
        const QPoint at = view->visualRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->window()->isVisible(); }));
    }
    void pressGo() const { QTest::mouseClick(go(), Qt::LeftButton); }

    // Runs what an event loop would have deleted by now.
    static void collectUnloaded()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Module1 state;
    RecordingDesktop desktop;
    std::unique_ptr<WindowPrinter> printer;
    ProgramWindows windows;
};

// Skins 1 to 3 of the Bf 109E-4 in a game folder, and the program of one
// edition with its selection window loaded on it.
struct ThreeSkinsLoaded {
    explicit ThreeSkinsLoaded(const EditionProfile& profile) : program(profile)
    {
        game.addSkins(1, 3, "109E");
        program.load();
    }

    GameFolder game;
    Program program;
};

inline int planeIndex(std::string_view displayText)
{
    for (std::size_t k = 0; k < basePlaneTable.size(); ++k) {
        if (basePlaneTable[k].displayText == displayText) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

} // namespace ptl::test
