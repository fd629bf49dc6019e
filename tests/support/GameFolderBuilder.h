// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where tests lay out a game folder: the store under its long
// name, the program's folder, eaw.ini, skin descriptors in the store's format,
// pictures, skin files and the game's own files.
#pragma once

#include "support/TempFolder.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::test {

// The skin store relative to the game folder, under its long name ...
inline constexpr std::string_view storeFolder = "Addons/Flugzeuge";
// ... and as the program reaches it, through the short name, with the
// trailing separator of its state.
inline constexpr std::string_view storeShortName = "Addons\\Flugze~1\\";

// A descriptor: two ignored fields, the plane field (a 10-character label,
// then the code) and the name field (a 6-character label, then the name).
// Each field is followed by its own end: a comma or a line end.
struct Descriptor {
    std::string code;
    std::string name = "Some skin";
    std::array<std::string, 2> ignored = {"Skin", "Author"};
    std::string planeLabel = "Plane:    ";
    std::string nameLabel = "Name: ";
    bool quoted = true;
    std::array<std::string, 4> fieldEnds = {",", ",", ",", "\r\n"};

    // The four quoted fields on one line, ended by CR LF.
    static Descriptor quotedLine(std::string_view code, std::string_view name = "Some skin");
    // Unquoted: the two ignored fields on the first line, then one line each
    // for the plane and the name field.
    static Descriptor storeLines(std::string_view code, std::string_view name);

    Descriptor& withIgnored(std::string_view first, std::string_view second);
    // Every line end, the last one included, becomes a bare LF.
    Descriptor& withLineFeeds();
};

std::string descriptorText(const Descriptor& descriptor);
// The unquoted line form of storeLines.
std::string descriptorText(std::string_view code, std::string_view name);

// Lays out files inside `gameFolder` of `root` ("" for the root itself).
class GameFolderBuilder {
public:
    explicit GameFolderBuilder(const TempFolder& root, std::string_view gameFolder = "");

    const std::filesystem::path& game() const { return game_; }
    std::filesystem::path store() const;

    // The usual layout: eaw.ini with `iniText`, the store and the program's folder.
    const GameFolderBuilder& standardLayout(std::string_view iniText,
                                            std::string_view programFolder) const;

    std::filesystem::path gameFile(std::string_view name, std::string_view content) const;
    std::filesystem::path gameFolder(std::string_view name) const;
    std::filesystem::path storeFile(std::string_view name, std::string_view content) const;
    std::filesystem::path storeFolder(std::string_view name = "") const;
    void removeGameFile(std::string_view name) const;
    void removeStoreFile(std::string_view name) const;

    // <number>.dat with the descriptor's text.
    std::filesystem::path descriptor(int number, const Descriptor& descriptor) const;
    // <number>.dat with exactly `text`, for damaged or unusual descriptors.
    std::filesystem::path rawDescriptor(int number, std::string_view text) const;
    // <number>.jpg with `content` (not necessarily a decodable picture).
    std::filesystem::path picture(int number, std::string_view content) const;
    // <number>_<target>: a file that the skin installs as `target`.
    std::filesystem::path skinFile(int number, std::string_view target,
                                   std::string_view content) const;

private:
    std::string inGame(std::string_view name) const;
    std::string inStore(std::string_view name) const;

    const TempFolder& root_;
    std::string prefix_;
    std::filesystem::path game_;
};

} // namespace ptl::test
