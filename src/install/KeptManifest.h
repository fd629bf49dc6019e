// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest of a kept set (KeptSkins.h): which change the set belongs
// to, the files it keeps with their permission bits and the names that were
// not there. Written in one format, read in it and in the earlier release's,
// whose sets still come back after an update.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

inline constexpr std::string_view manifestFileName = "manifest.txt";

// The change whose replaced files a set holds, for the menu's words.
struct KeptChange {
    enum class Kind { Installation, PuttingBackOriginal };
    Kind kind = Kind::Installation;
    std::int16_t skin = 0; // the skin installed
    std::string plane;     // the plane the change was made for
    // Putting this set back undoes an undo: it makes the change again.
    bool undone = false;

    friend bool operator==(const KeptChange&, const KeptChange&) = default;
};

struct KeptFile {
    std::string name;
    unsigned mode = 0644; // permission bits, given back with the file
    // The SHA-256 of its bytes as kept (Sha256.h); empty in sets kept
    // before files were known by their hash.
    std::string sha256 = {};

    friend bool operator==(const KeptFile&, const KeptFile&) = default;
};

// What a set holds and what it says about itself.
struct KeptManifest {
    KeptChange change;
    std::string date;              // mm-dd-yyyy, the day of the change
    std::vector<KeptFile> kept;    // files that were there, with their bytes in the set
    std::vector<std::string> made; // names that were not there
    // Names the manifest gives that are no skin files (eaw.ini): never acted
    // on, told once by the restore that meets them.
    std::vector<std::string> ignored = {};
    // Names of another plane's files (KeptHistory.h, planeOfFile) that a
    // set's list gives: set aside by readKeptSet, and the set refused as
    // damaged.
    std::vector<std::string> foreign = {};
    // The manifest could not be read: the set is what its folder holds (its
    // skin files with the ordinary mode; no change, no day, nothing made
    // known). The next change to the plane writes it anew.
    bool fromFiles = false;
    // A step of the plane's history (KeptHistory.h) that puts back what an
    // earlier step took away (an undo), or what an undo took away (a redo):
    // the number of that step.
    std::optional<int> undoes = {};
    std::optional<int> redoes = {};
    // The name of the plane the change was made for, for the menu's words.
    std::string byName = {};
    // Its last line is "end": a manifest cut at a line end is told by its
    // absence.
    bool ended = false;

    bool names(std::string_view name) const;
    friend bool operator==(const KeptManifest&, const KeptManifest&) = default;
};
// Lines end in CR LF on Windows, LF elsewhere; either is read everywhere.
// Written with its "end" line.
std::string manifestText(const KeptManifest& manifest);
std::optional<KeptManifest> parseManifest(std::string_view text);

// Sets written by the release before this one, read so that a player's
// kept sets still come back after the update: nothing unless the text is
// one. The next change writes them in the current format.
std::optional<KeptManifest> parseEarlierManifest(std::string_view written,
                                                 std::string_view planeCode);
// The plane's later new names from the earlier release's made.txt join the
// manifest's made names.
void addSkinFileNames(std::string_view text, KeptManifest& manifest);
inline constexpr std::string_view earlierMadeListName = "made.txt";

} // namespace ptl
