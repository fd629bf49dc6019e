#include "gallery/qt/RestoreMenu.h"

#include "gallery/RestoreMenu.h"
#include "gallery/qt/DisplayText.h"
#include "install/VirtualStoreCopies.h"
#include "state/WindowSwitchboard.h"

#include <QMenu>

namespace ptl {

void showRestoreMenu(QWidget& window, WindowSwitchboard& windows, const QPoint& globalPosition)
{
    const std::string planeCode = chosenPlaneCode(windows);
    const RestoreMenuModel model =
        restoreMenuFor(keptSetsOf(windows.state, planeCode), windows.state.planeName, planeCode);
    QMenu menu(&window);
    menu.setObjectName(QStringLiteral("RestoreMenu"));
    for (const RestoreMenuEntry& entry : model) {
        // A plane name is never a shortcut key.
        QAction* action =
            menu.addAction(displayText(entry.text).replace('&', QStringLiteral("&&")));
        action->setEnabled(entry.enabled);
        action->setData(static_cast<int>(entry.set));
    }
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen) {
        return;
    }
    const std::string title(windows.profile.messageTitle);
    const auto set = static_cast<KeptSet>(chosen->data().toInt());
    if (const auto question = virtualStoreQuestionForRestore(windows.state, planeCode, set)) {
        if (!windows.desktop.askYesNo({*question, MessageIcon::Warning, title})) {
            return;
        }
    }
    const InstallOutcome outcome = restoreKeptSet(windows.state, windows.profile, planeCode, set);
    if (outcome.stopMessage) {
        windows.desktop.showMessage({*outcome.stopMessage, MessageIcon::Information, title});
    }
    const std::string report = outcome.reportText();
    if (!report.empty()) {
        windows.desktop.showMessage({report, MessageIcon::Information, title});
    }
}

} // namespace ptl
