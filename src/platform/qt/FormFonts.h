// Fonts and colours as the windows' forms name them, mapped onto what the
// platform has: "Arial Black" and "Arial" fall back to Liberation Sans (the
// metric twin of Arial), "Arial Narrow" to Liberation Sans Narrow, "MS Sans
// Serif" to the platform's default sans.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string_view>

namespace ptl {

// family as the form names it; bold as the form's bold flag.
QFont formFont(std::string_view family, double points, bool bold);

// A colour given in the &H00BBGGRR notation.
QColor colourFromBgr(std::uint32_t bgr);

} // namespace ptl
