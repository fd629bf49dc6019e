// SPDX-License-Identifier: GPL-3.0-or-later
// The large skin store that the benchmarks search and scan: the highest skin
// number the program allows, with descriptors for most but not all numbers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ptl::demo {

inline constexpr int benchLastSkinNumber = 32767;
inline constexpr int benchDescriptorCount = 20000;
inline constexpr const char* benchPlaneCode = "109E";

struct BenchStore {
    std::filesystem::path gameDir;  // holds eaw.ini and Addons/Flugzeuge
    std::filesystem::path storeDir; // gameDir/Addons/Flugzeuge
    // Entry n: the descriptor's name on disk ("12.dat", "123.DAT"), or empty
    // when the store has no descriptor n. Entry 0 is always empty.
    std::vector<std::string> descriptorNames;
    int lastSkinNumber = 0;
    int matchingSkins = 0;            // descriptors of benchPlaneCode
    std::vector<int> matchingNumbers; // their numbers, ascending
};

// Writes the store into a fresh `gameDir` (see prepareFreshFolder). The
// descriptors are spread evenly over 1..32767, so the gaps are spread through
// the whole range; every third one has an upper-case name such as 123.DAT.
BenchStore makeBenchStore(const std::filesystem::path& gameDir);
// The same with other numbers: descriptorCount descriptors over 1..lastNumber.
BenchStore makeBenchStore(const std::filesystem::path& gameDir, int lastNumber,
                          int descriptorCount);

} // namespace ptl::demo
