// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the files of a game folder and its skin store: descriptors in the
// game's format, skin files with recognisable content, fresh folders.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::demo {

// What one descriptor N.dat says about its skin.
struct Descriptor {
    std::string title;     // field 1, read and ignored by the program
    std::string author;    // field 2, read and ignored by the program
    std::string planeCode; // after the 10-character label of field 3
    std::string name;      // after the 6-character label of field 4
    bool oneLine = false;  // fields separated by commas instead of line ends
};

// The descriptor's text: CR LF line ends, as the game's tools write them.
std::string descriptorText(const Descriptor& descriptor);

// Empties `folder` (creating it when missing) so that a generator can write it
// anew. A folder this tool did not make is left alone unless it is empty:
// the caller gets an exception instead, so a mistyped path never wipes
// somebody's files.
void prepareFreshFolder(const std::filesystem::path& folder);

// Writes `content` as the whole file, replacing it.
void writeFile(const std::filesystem::path& file, std::string_view content);

// Bytes for a skin file: a readable first line naming the file's role, then
// filler up to `size` bytes, so an installed file can be told from another.
std::string skinFileBytes(std::string_view role, int skinNumber, std::size_t size);

} // namespace ptl::demo
