// SPDX-License-Identifier: GPL-3.0-or-later
// The models hold their texts as UTF-8, names already read by the name rule
// of platform/text/NameText.h. Every Qt layer turns them into QStrings here; they
// are shown as plain text, never as markup.
#pragma once

#include <QString>

#include <string_view>

namespace ptl {

QString formText(std::string_view utf8);

// A tooltip that shows text literally: tooltips take anything that looks
// like markup as rich text, so the text goes in escaped and kept on one line.
QString literalToolTip(std::string_view utf8);

} // namespace ptl
