// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a window's current image on the default printer, behind a seam so
// that tests can observe it.
#pragma once

#include "platform/text/Failure.h"

class QWidget;

namespace ptl {

class WindowPrinter {
public:
    virtual ~WindowPrinter() = default;
    // Prints what the window shows now; a failure when no usable default
    // printer exists or the job fails.
    virtual MaybeFailure printWindow(QWidget& window) = 0;
};

} // namespace ptl
