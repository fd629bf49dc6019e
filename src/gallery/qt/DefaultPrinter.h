// SPDX-License-Identifier: GPL-3.0-or-later
// Prints a window's current image on the system's default printer, scaled to
// fit the printable area with its aspect kept. DefaultPrinter_posix.cpp hands
// the page to CUPS and reads its answer; DefaultPrinter_windows.cpp uses
// Qt's printing, where the print system answers while the page is sent.
#pragma once

#include "gallery/qt/WindowPrinter.h"

class QPagedPaintDevice;
class QPixmap;

namespace ptl {

class DefaultPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget& window) override;
};

// Paints the window's image on the device's one page; false when painting
// could not begin or end.
bool paintWindowPage(QPagedPaintDevice& device, const QPixmap& image);

} // namespace ptl
