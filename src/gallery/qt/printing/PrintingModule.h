// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module: a shared library of its own beside the programs
// (paintloupe_printing), loaded at the first Print Page on the platforms
// whose printing comes in shared libraries. Its one entry prints a window on
// the default printer and puts the outcome into *result.
#pragma once

#include "platform/text/Failure.h"

class QWidget;

#define PTL_PRINTING_EXPORT __attribute__((visibility("default")))

namespace ptl {

// The module's file name and the name of its entry.
inline constexpr const char* printingModuleName = "libpaintloupe_printing.so";
inline constexpr const char* printingEntryName = "paintloupe_print_window";
using PrintingEntry = void (*)(QWidget* window, MaybeFailure* result);

} // namespace ptl
