// SPDX-License-Identifier: GPL-3.0-or-later
// Path texts resolved against the real folders, with Windows semantics on
// every platform.
//
// Paths arrive as texts joined with '\' ('/' separates as well, everywhere).
// Each component is resolved against the real folder: an exact match first,
// else a case-insensitive match, else an 8.3 short name BASE~N[.EXT] naming
// the N-th entry, in case-insensitive name order, whose upper-cased long name
// (blanks and extra dots removed) begins with BASE (and whose extension begins
// with EXT; without .EXT, a name without extension). So "Addons\Flugze~1"
// finds a folder "Flugzeuge". Letter case folds for ASCII letters only.
// Ambiguity (two names equal but for letter case, possible on POSIX): the
// exact one wins, else the first in case-insensitive order, ties in byte
// order. PathResolution.cpp describes the details.
//
// Missing things: 53 "File not found" when the last component does not exist
// in an existing folder, 76 "Path not found" when a folder on the way does
// not exist (or is a file); a path that passes what the system takes is
// "the path is too long for the system".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ptl::platform {

// The current directory as a full path, in the platform's own notation.
std::string currentDirectory();

// Resolves a path text to an existing entry, component by component.
// On POSIX a name may hold '\': the longest run of '\'-separated parts that
// exists as one name wins, so a listed name always stays one component.
std::optional<std::filesystem::path> resolveExisting(std::string_view pathText);

// Whether the path text, or the part of it that exists, leads to a path
// longer than the system takes (or a name in it longer than 255): such a
// path is named as too long, never as missing.
bool tooLongForSystem(std::string_view pathText);

// Splits "folder\pattern" at the last separator; folder keeps that
// separator ("\" and "/" stay roots), and is "" without one.
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName splitLast(std::string_view pathText);

} // namespace ptl::platform
