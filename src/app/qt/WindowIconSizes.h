// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon as the window system is handed it: at the sizes that
// title bars, task bars and window switchers draw, each scaled smoothly
// from the one larger picture. On X11 every window carries each size it is
// offered in full as a property, which the window manager reads and scales
// as it frames the window: offered only at its own 256 pixels, the icon
// took 256 KiB twice for each window, the message boxes' included.
#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

namespace ptl {

// The sizes, in pixels of the window system: small title bars up to the
// large icons of a switcher on a screen of twice the usual density.
inline const QList<QSize> windowIconSizes{{16, 16}, {24, 24}, {32, 32},
                                          {48, 48}, {64, 64}, {128, 128}};

// `source` offered at windowIconSizes; its pictures are made on first use.
QIcon atWindowIconSizes(const QIcon& source);

} // namespace ptl
