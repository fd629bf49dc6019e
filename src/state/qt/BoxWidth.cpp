// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/BoxWidth.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace ptl {

namespace {
// The title bar's icon and up to three buttons, counted on both sides, since
// window managers centre the title: in lines of the box's font.
constexpr int titleBarLines = 12;
} // namespace

int widthForTitle(const QMessageBox& box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(box.windowTitle()) + titleBarLines * metrics.height();
}

void widenForTitle(QMessageBox& box)
{
    // The box lays itself out again whenever it is shown and would undo a
    // minimum width; a spacer in its own grid takes part in that layout.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    grid->addItem(new QSpacerItem(widthForTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace ptl
