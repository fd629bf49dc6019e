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

// The store's placeholders NoPic.jpg and NoSkin.jpg: grey, one caption.
void writePlaceholderPicture(const QString& file, const QString& caption);

} // namespace ptl::demo
