// SPDX-License-Identifier: GPL-3.0-or-later
// Names as a journal (and the layer above's own lists) write them, and
// back. A name is bytes that may hold blanks, line ends or anything else;
// read back, it must be one plain name in its folder, where anything could
// have been written into the file that held it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// Nothing back unless the text is one plain file name.
std::string encodedName(std::string_view name);
std::optional<std::string> plainNameFromText(std::string_view text);
// Exactly one plain name in a folder: not empty, "." or "..", without a path
// separator, a drive or stream colon.
bool isPlainFileName(std::string_view name);

} // namespace ptl
