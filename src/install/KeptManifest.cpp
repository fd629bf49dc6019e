// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptManifest.h"

#include "install/Sha256.h"
#include "install/SkinFileNames.h"
#include "install/transaction/JournalNames.h"
#include "platform/text/PeoplesText.h"

#include <algorithm>
#include <charconv>

namespace ptl {

namespace {

constexpr std::string_view manifestFirstLine = "Paintloupe kept files 2";
// Sets written by the release before this one: one line a file ("kept|made
// <name> skin <n> <date>", or "none skin <n> <date>" for a set without
// files), the plane's later new names in its made.txt.
constexpr std::string_view earlierFirstLine = "Paintloupe kept files 1";

std::optional<std::int16_t> skinNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not belong to the number, so the end is
    // compared as well: "12x" gives 12 but is refused for the "x". The range keeps the cast below
    // from changing the value; 32768 is refused instead of turning into -32768.
    if (error != std::errc() || end != text.data() + text.size() || value < -32768 ||
        value > 32767) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

std::optional<unsigned> modeBits(std::string_view text)
{
    unsigned value = 0;
    // The digits are read in base 8, so "644" gives 0644 (420 in decimal). "1755" is above 0777
    // and refused: only the nine permission bits may come from a manifest.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 8);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > 0777) {
        return std::nullopt;
    }
    return value;
}

std::string octal(unsigned mode)
{
    char text[8];
    // The mask leaves at most three octal digits, which fit the buffer and which modeBits accepts
    // when the line is read back.
    const auto [end, error] = std::to_chars(text, text + sizeof text, mode & 0777u, 8);
    return error == std::errc() ? std::string(text, end) : std::string("644");
}

std::vector<std::string_view> words(std::string_view line)
{
    // Two blanks in a row give an empty word between them, which counts when the callers check the
    // number of words. A blank at the end of the line adds none.
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const auto blank = line.find(' ');
        parts.push_back(line.substr(0, blank));
        line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
    return parts;
}

std::optional<KeptChange> parseChange(const std::vector<std::string_view>& parts, std::string& date)
{
    // change install|original <plane> skin <n> <date> [undone]
    if ((parts.size() != 6 && parts.size() != 7) || parts[0] != "change" ||
        (parts[1] != "install" && parts[1] != "original") || !isPlaneCode(parts[2]) ||
        parts[3] != "skin" || (parts.size() == 7 && parts[6] != "undone")) {
        return std::nullopt;
    }
    const auto skin = skinNumber(parts[4]);
    // The day is decoded like a file name, as manifestText encodes it; whether it is a real day is
    // not checked here.
    const auto day = plainNameFromText(parts[5]);
    if (!skin || !day) {
        return std::nullopt;
    }
    date = *day;
    // A seventh word has already been found to be "undone", so the count alone sets the flag.
    return KeptChange{parts[1] == "install" ? KeptChange::Kind::Installation
                                            : KeptChange::Kind::PuttingBackOriginal,
                      *skin, std::string(parts[2]), parts.size() == 7};
}

} // namespace

// Looks through kept and made but not through ignored, so an ignored name that comes up twice does
// not count as a duplicate.
bool KeptManifest::names(std::string_view name) const
{
    return std::any_of(kept.begin(), kept.end(),
                       [&](const KeptFile& f) { return f.name == name; }) ||
           std::find(made.begin(), made.end(), name) != made.end();
}

std::string manifestText(const KeptManifest& manifest)
{
    std::vector<std::string> lines{std::string(manifestFirstLine)};
    lines.push_back(
        std::string("change ") +
        (manifest.change.kind == KeptChange::Kind::Installation ? "install " : "original ") +
        manifest.change.plane + " skin " + std::to_string(manifest.change.skin) + " " +
        encodedName(manifest.date) + (manifest.change.undone ? " undone" : ""));
    if (manifest.undoes) {
        lines.push_back("undoes " + std::to_string(*manifest.undoes));
    }
    if (manifest.redoes) {
        lines.push_back("redoes " + std::to_string(*manifest.redoes));
    }
    if (isPlainFileName(manifest.byName)) {
        lines.push_back("by " + encodedName(manifest.byName));
    }
    for (const KeptFile& file : manifest.kept) {
        lines.push_back("kept " + encodedName(file.name) + " mode " + octal(file.mode) +
                        (file.sha256.empty() ? "" : " sha256 " + file.sha256));
    }
    for (const std::string& name : manifest.made) {
        lines.push_back("made " + encodedName(name));
    }
    lines.push_back("end");
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return platform::withPeoplesLineEnds(text);
}

namespace {

std::optional<int> stepNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    return value;
}

// The lines between the change and the files: which step it undoes or
// redoes, and the plane's name. False when it is none of them.
bool addStepLine(const std::vector<std::string_view>& parts, KeptManifest& manifest)
{
    if (parts.size() != 2 || !manifest.kept.empty() || !manifest.made.empty() ||
        !manifest.ignored.empty()) {
        return false;
    }
    if (parts[0] == "undoes" || parts[0] == "redoes") {
        auto& relation = parts[0] == "undoes" ? manifest.undoes : manifest.redoes;
        const auto number = stepNumber(parts[1]);
        if (manifest.undoes || manifest.redoes || !number) {
            return false;
        }
        relation = number;
        return true;
    }
    if (parts[0] == "by" && manifest.byName.empty()) {
        const auto name = plainNameFromText(parts[1]);
        if (!name || name->empty()) {
            return false;
        }
        manifest.byName = *name;
        return true;
    }
    return false;
}

// One "kept <name> mode <bits> [sha256 <hex>]" or "made <name>" line of a
// manifest; false when it is none.
bool addManifestLine(const std::vector<std::string_view>& parts, KeptManifest& manifest)
{
    if (parts.size() < 2) {
        return false;
    }
    const auto name = plainNameFromText(parts[1]);
    if (!name || *name == manifestFileName || manifest.names(*name)) {
        return false;
    }
    const bool hashed = parts.size() == 6 && parts[4] == "sha256" && isSha256Text(parts[5]);
    const bool kept = parts[0] == "kept" && (parts.size() == 4 || hashed) && parts[2] == "mode";
    if (!kept && (parts[0] != "made" || parts.size() != 2)) {
        return false;
    }
    const auto mode = kept ? modeBits(parts[3]) : std::optional<unsigned>(0);
    if (!mode) {
        return false;
    }
    if (!isSkinFileName(*name)) {
        // Not ours to act on, whatever the line says.
        manifest.ignored.push_back(*name);
    } else if (kept) {
        manifest.kept.push_back({*name, *mode, hashed ? std::string(parts[5]) : std::string()});
    } else {
        manifest.made.push_back(*name);
    }
    return true;
}

} // namespace

std::optional<KeptManifest> parseManifest(std::string_view written)
{
    const std::string lines = platform::withLineFeeds(written);
    std::string_view text = lines;
    if (!text.starts_with(std::string(manifestFirstLine) + "\n")) {
        return std::nullopt;
    }
    text.remove_prefix(manifestFirstLine.size() + 1);
    KeptManifest manifest;
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos || manifest.ended) {
            return std::nullopt; // written whole or not at all: a cut line is damage
        }
        const auto parts = words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (first) {
            const auto change = parseChange(parts, manifest.date);
            if (!change) {
                return std::nullopt;
            }
            manifest.change = *change;
            first = false;
        } else if (parts.size() == 1 && parts[0] == "end") {
            manifest.ended = true;
        } else if (!addStepLine(parts, manifest) && !addManifestLine(parts, manifest)) {
            return std::nullopt;
        }
    }
    if (first) {
        return std::nullopt;
    }
    return manifest;
}

void addSkinFileNames(std::string_view text, KeptManifest& manifest)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a line feed end is npos, and substr then takes all that is left, so the last
        // line counts even when it is not ended.
        const auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto name = plainNameFromText(line);
        if (!name) {
            continue;
        }
        if (!isSkinFileName(*name)) {
            manifest.ignored.push_back(*name);
        } else if (!manifest.names(*name)) {
            manifest.made.push_back(*name);
        }
    }
}

namespace {

// One line of an earlier set; false when it is none.
bool addEarlierLine(const std::vector<std::string_view>& parts, KeptManifest& manifest)
{
    const bool none = parts.size() == 4 && parts[0] == "none" && parts[1] == "skin";
    if (!none && (parts.size() != 5 || parts[2] != "skin")) {
        return false;
    }
    // The words shift by one between the two forms: in "none skin 3 <date>" the number is at index
    // 2, in "kept <name> skin 3 <date>" at index 3.
    const auto skin = skinNumber(parts[none ? 2 : 3]);
    const auto date = plainNameFromText(parts[none ? 3 : 4]);
    if (!skin || !date) {
        return false;
    }
    // Each line carries the skin and the day, so they are set again every time and the last line's
    // values stand.
    manifest.change.skin = *skin;
    manifest.date = *date;
    if (none) {
        return true;
    }
    const auto name = plainNameFromText(parts[1]);
    if (!name || *name == manifestFileName || manifest.names(*name) ||
        (parts[0] != "kept" && parts[0] != "made")) {
        return false;
    }
    if (!isSkinFileName(*name)) {
        manifest.ignored.push_back(*name);
    } else if (parts[0] == "kept") {
        // The earlier format gives no mode, so the file takes KeptFile's default, 0644.
        manifest.kept.push_back({*name});
    } else {
        manifest.made.push_back(*name);
    }
    return true;
}

} // namespace

std::optional<KeptManifest> parseEarlierManifest(std::string_view written,
                                                 std::string_view planeCode)
{
    const std::string lines = platform::withLineFeeds(written);
    std::string_view text = lines;
    if (!text.starts_with(std::string(earlierFirstLine) + "\n") || !isPlaneCode(planeCode)) {
        return std::nullopt;
    }
    text.remove_prefix(earlierFirstLine.size() + 1);
    KeptManifest manifest;
    // The earlier lines tell neither the plane nor the kind of change: the caller gives the plane,
    // and the change counts as an installation. The 0 stands only until a line gives the skin.
    manifest.change = {KeptChange::Kind::Installation, 0, std::string(planeCode)};
    bool any = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const auto parts = words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!addEarlierLine(parts, manifest)) {
            return std::nullopt;
        }
        any = true;
    }
    // The first line alone is not enough, as even a set without files has its "none" line.
    if (!any) {
        return std::nullopt;
    }
    return manifest;
}

} // namespace ptl
