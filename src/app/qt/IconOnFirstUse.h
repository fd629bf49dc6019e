// SPDX-License-Identifier: GPL-3.0-or-later
// An icon read from its file the first time something asks for its
// pictures or sizes, instead of when it is made: a QIcon made from a file
// decodes it at once, which for the program's 256-pixel icon was the largest
// part of the start-up beyond Qt's own (most platforms ask for the window
// icon only as they put the window on the screen, some never).
#pragma once

#include <QIcon>
#include <QString>

namespace ptl {

QIcon iconOnFirstUse(const QString& fileName);

} // namespace ptl
