// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchStore.h"

#include "StoreFiles.h"

#include <array>

namespace ptl::demo {
namespace {

// Codes of other base planes, so most descriptors are read and rejected.
constexpr std::array otherCodes{"109G", "190A", "SP2A", "P51D", "HURR",
                                "110C", "TYPH", "J88A", "p47d"};

// Spreads `count` numbers evenly over 1..last, last included.
bool chosen(long n, long count, long last)
{
    // The quotient climbs from 0 to count, by at most 1 a step while count is not above last, so
    // exactly count numbers pass. With 20000 over 32767, n = 1, 2, 3, 4 and 5 give 0, 1, 1, 2 and
    // 3: 2, 4 and 5 are chosen.
    return (n * count) / last != ((n - 1) * count) / last;
}

} // namespace

BenchStore makeBenchStore(const std::filesystem::path& gameDir)
{
    return makeBenchStore(gameDir, benchLastSkinNumber, benchDescriptorCount);
}

BenchStore makeBenchStore(const std::filesystem::path& gameDir, int lastNumber, int descriptorCount)
{
    BenchStore store;
    store.gameDir = gameDir;
    store.storeDir = gameDir / "Addons" / "Flugzeuge";
    store.lastSkinNumber = lastNumber;
    store.descriptorNames.resize(static_cast<std::size_t>(lastNumber) + 1);

    prepareFreshFolder(gameDir);
    std::filesystem::create_directories(store.storeDir);
    std::filesystem::create_directories(gameDir / "Paintloupe");
    writeFile(gameDir / "eaw.ini", "[Game]\r\nVersion=1.28\r\n");
    writeFile(store.storeDir / "NoPic.jpg", "placeholder");
    writeFile(store.storeDir / "NoSkin.jpg", "placeholder");

    int made = 0;
    for (int n = 1; n <= lastNumber; ++n) {
        if (!chosen(n, descriptorCount, lastNumber))
            continue;
        // Every tenth descriptor, from the first: 2000 of 20000.
        const bool ours = made % 10 == 0;
        const std::string code = ours ? benchPlaneCode : otherCodes[made % otherCodes.size()];
        const std::string number = std::to_string(n);
        const std::string name = number + (made % 3 == 0 ? ".DAT" : ".dat");
        Descriptor d{.title = "Paintloupe skin",
                     .author = "Bench painter " + std::to_string(made % 17),
                     .planeCode = code,
                     .name = "Bench skin " + number,
                     .oneLine = made % 2 == 0};
        writeFile(store.storeDir / name, descriptorText(d));
        store.descriptorNames[static_cast<std::size_t>(n)] = name;
        if (ours) {
            ++store.matchingSkins;
            store.matchingNumbers.push_back(n);
        }

        // Skin files beside the descriptors, as in a real store; the Load
        // files are .dat names that the scan lists as well.
        if (made % 4 == 0)
            writeFile(store.storeDir / (number + "_P" + code + "01.tpc"),
                      skinFileBytes("texture", n, 64));
        // A multiple of ten never leaves remainder 3, so no descriptor of benchPlaneCode gets a
        // Load file.
        if (made % 10 == 3)
            writeFile(store.storeDir / (number + "_Load" + code + ".dat"),
                      skinFileBytes("load file", n, 64));
        ++made;
    }
    return store;
}

} // namespace ptl::demo
