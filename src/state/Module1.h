// SPDX-License-Identifier: GPL-3.0-or-later
// The program state: the variables through which the two windows and the
// gallery's page routines exchange everything they share. One instance per
// run; every part of the program reads and writes the members by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptl {

struct EditionProfile;

// Empty, or a whole number. Empty counts as 0 in arithmetic.
class NumberCell {
public:
    NumberCell() = default;
    NumberCell(int value) : value_(value) {} // NOLINT: assignment from a number is the point

    bool empty() const { return !value_.has_value(); }
    int value() const { return value_.value_or(0); }
    void clear() { value_.reset(); }

    friend bool operator==(const NumberCell&, const NumberCell&) = default;

private:
    std::optional<int> value_;
};

struct Module1 {
    // The result tables sized as the edition has them.
    explicit Module1(const EditionProfile& profile);

    static constexpr int planeCodeEntries = 51;

    std::string gameDir; // no trailing backslash
    std::string skinDir; // gameDir + "\Addons\Flugze~1\"
    // The folder the program runs from, where it keeps the files that
    // installations replaced; empty when it has none.
    std::string programDir;
    std::int16_t lastSkinNumber = 0;
    std::vector<std::string> planeCodes = std::vector<std::string>(planeCodeEntries);
    std::string planeName;
    std::string planeCode; // unused by an edition that keeps it in the selection window

    std::vector<NumberCell> skinNumbers;
    std::vector<std::string> skinNames;
    std::vector<std::string> skinNumberTexts;
    std::vector<std::string> skinCaptions;
    std::int16_t skinCount = 0;

    std::int16_t pageSize = 0;
    std::int16_t pageNumber = 0;
    std::int16_t pageCount = 0;
    NumberCell pageStart;
    NumberCell pageEnd;
    std::string pictureExt;
    std::int16_t selectedSkin = 0;
};

} // namespace ptl
