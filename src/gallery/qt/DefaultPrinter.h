// Prints a window's current image on the system's default printer, scaled to
// fit the printable area with its aspect kept.
#pragma once

#include "gallery/qt/WindowPrinter.h"

namespace ptl {

class DefaultPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget& window) override;
};

// The failure reported when the desktop has no default printer.
Failure noDefaultPrinterFailure();

} // namespace ptl
