// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the demo store, drawn rather than shipped: each shows its
// plane, skin number and name on a colour of its own, so a gallery cell can be
// checked against the skin it should show.
#pragma once

#include <QColor>
#include <QString>

namespace ptl::demo {

// A 1024x768 JPEG, as painters ship them.
void writeSkinPicture(const QString& file, const QString& planeText, int skinNumber,
                      const QString& skinName, const QColor& colour);

// A 1024x768 JPEG of about 100 KB with the grain of a photograph (noise over
// the drawn picture), for benchmarks: flat drawings decode far faster than
// the screenshots painters ship. The noise is seeded by the skin number.
void writePhotographicPicture(const QString& file, int skinNumber, const QColor& colour);

// The store's placeholders NoPic.jpg and NoSkin.jpg: grey, one caption.
void writePlaceholderPicture(const QString& file, const QString& caption);

} // namespace ptl::demo
