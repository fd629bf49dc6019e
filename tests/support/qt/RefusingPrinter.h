// SPDX-License-Identifier: GPL-3.0-or-later
// A printer that refuses every job, as a machine without a usable default
// printer does: for window tests that never print.
#pragma once

#include "gallery/qt/WindowPrinter.h"

namespace ptl::test {

class RefusingPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget&) override { return makeFailure(failure::printerError); }
};

} // namespace ptl::test
