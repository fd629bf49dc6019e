// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow caption font the programs carry (Liberation Sans Narrow) is a
// file of its own beside them, with its licence, not part of the programs:
// it comes under a licence of its own. Where to find it.
#pragma once

#include <QString>

namespace ptl {

inline constexpr const char* captionFontFileName = "LiberationSansNarrow-Regular.ttf";

// The font file for the program at `programFile`: the one in the program's
// own folder; else, only for a program that runs from the build tree
// itself (tests and tools in other folders of the build), the one the
// build put beside the programs. Empty when neither exists: an installed
// program never reads a font from a folder that is not its own.
QString captionFontFile(const QString& programFile);

} // namespace ptl
