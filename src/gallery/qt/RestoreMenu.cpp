// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/RestoreMenu.h"

#include "form/qt/FormText.h"
#include "gallery/GalleryHandlers.h"
#include "state/WindowSwitchboard.h"

#include <QMenu>

namespace ptl {

void showRestoreMenu(QWidget& window, WindowSwitchboard& windows, const QPoint& globalPosition)
{
    const RestoreMenuModel model = gallery::restoreMenuOf(windows);
    QMenu menu(&window);
    menu.setObjectName(QStringLiteral("RestoreMenu"));
    for (const RestoreMenuEntry& entry : model) {
        // A plane name is never a shortcut key.
        QAction* action = menu.addAction(formText(entry.text).replace('&', QStringLiteral("&&")));
        action->setEnabled(entry.enabled);
        action->setData(static_cast<int>(entry.choice));
    }
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen) {
        return;
    }
    gallery::restoreChosen(windows, static_cast<RestoreChoice>(chosen->data().toInt()));
}

} // namespace ptl
