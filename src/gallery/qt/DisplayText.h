// Skin names come from the store's descriptors as bytes: UTF-8 when they are
// valid UTF-8, otherwise the Windows code page of the game's time, read as
// Latin-1. They are shown as plain text, never as markup.
#pragma once

#include <QString>

#include <string_view>

namespace ptl {

QString displayText(std::string_view bytes);

// A tooltip that shows text literally: tooltips take anything that looks
// like markup as rich text, so the text goes in escaped and kept on one line.
QString literalToolTip(std::string_view bytes);

} // namespace ptl
