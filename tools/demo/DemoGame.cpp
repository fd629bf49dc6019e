// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoGame.h"

#include "SkinPicture.h"
#include "StoreFiles.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace ptl::demo {
namespace {

namespace fs = std::filesystem;

// units is filled from the front and padded with empty strings; skinName() stops at the first
// empty one. The first must have text, as the index is divided by the number found.
struct DemoPlane {
    const char* displayText; // as the plane list shows it
    const char* code;
    int skins;
    std::array<const char*, 6> units; // painted on the skins' names
};

// One plane with a single skin, one with less than a page, one with a few
// pages, and one with more than the 400 the gallery can show.
const std::array<DemoPlane, 4> demoPlanes{{
    {"Hurricane I", "HURR", 1, {"No. 85 Sqn", "", "", "", "", ""}},
    {"Spitfire IA/IIA",
     "SP2A",
     7,
     {"No. 19 Sqn", "No. 41 Sqn", "No. 54 Sqn", "No. 92 Sqn", "No. 303 Sqn", "No. 609 Sqn"}},
    {"Fw 190A-8", "190A", 45, {"JG 1", "JG 2", "JG 6", "JG 11", "JG 26", "JG 300"}},
    {"Bf 109E-4", "109E", 450, {"JG 2", "JG 26", "JG 27", "JG 51", "JG 52", "JG 53"}},
}};

constexpr std::array markings{"Yellow nose", "White 1",  "Black 7",  "Red 3",
                              "Winter camo", "Desert",   "Green 12", "Blue 4",
                              "Ace's mount", "Late war", "Brown 2",  "Yellow 9"};

// Numbers with gaps, as a store that skins were added to and removed from:
// every eleventh number and one longer run are missing.
bool numberInUse(int n)
{
    // The run is 200 to 239. Of 1 to 593 this leaves out 53 multiples of eleven and 37 more in the
    // run, so the 503 skins of the table end at number 593.
    return n % 11 != 0 && !(n >= 200 && n < 240);
}

std::string skinName(const DemoPlane& plane, int index)
{
    int units = 0;
    while (units < 6 && plane.units[static_cast<std::size_t>(units)][0] != '\0')
        ++units;
    // For the Bf 109E-4, index 4 gives "JG 52, Winter camo" and index 5 "JG 53 Desert". Names can
    // repeat, since 6 units and 12 markings come round together after 12.
    const std::string unit = plane.units[static_cast<std::size_t>(index % units)];
    const std::string marking = markings[static_cast<std::size_t>(index % markings.size())];
    if (index % 9 == 4)
        return unit + ", " + marking; // a comma: the field must be quoted
    return unit + " " + marking;
}

QColor skinColour(int skinNumber)
{
    // Golden-angle hues keep neighbouring numbers apart.
    const int hue = (skinNumber * 137) % 360;
    // Ranges from 90 to 199, so both sides of the limit of 140 at which writeSkinPicture() changes
    // from white to black text occur: number 1 gives 143, number 3 gives 139.
    const int lightness = 90 + (skinNumber * 53) % 110;
    return QColor::fromHsl(hue, 170, lightness);
}

void writeGameFiles(const fs::path& gameDir)
{
    writeFile(gameDir / "eaw.ini",
              "[Game]\r\nVersion=1.28\r\nDifficulty=Hard\r\n[Video]\r\nResolution=1024x768\r\n");
    writeFile(gameDir / programFolderName / "ReadMe.txt",
              "Paintloupe belongs in a folder of its own directly inside the EAW folder.\r\n"
              "Start it with that folder as the current directory.\r\n");
    // The skins the game uses now, which an installation replaces.
    for (const DemoPlane& plane : demoPlanes) {
        const std::string code = plane.code;
        writeFile(gameDir / ("P" + code + "01.tpc"), skinFileBytes("stock texture", 0, 2048));
        writeFile(gameDir / ("P" + code + ".3dz"), skinFileBytes("stock model", 0, 1024));
    }
    writeFile(gameDir / "P109E02.tpc", skinFileBytes("stock texture", 0, 2048));
    writeFile(gameDir / "Load109E.dat", skinFileBytes("stock load file", 0, 256));
    writeFile(gameDir / "VCG_109E.dat", skinFileBytes("stock vcg file", 0, 256));
}

// index selects the optional files, while n only names and fills them. Index 0 gets both textures
// and a model, index 1 one texture and a Load file, index 8 one texture, a model and a VCG file.
void writeSkinFiles(const fs::path& store, int n, const std::string& code, int index)
{
    const std::string prefix = std::to_string(n) + "_";
    writeFile(store / (prefix + "P" + code + "01.tpc"), skinFileBytes("texture 01", n, 3000));
    if (index % 3 == 0)
        writeFile(store / (prefix + "P" + code + "02.tpc"), skinFileBytes("texture 02", n, 3000));
    if (index % 2 == 0)
        writeFile(store / (prefix + "P" + code + ".3dz"), skinFileBytes("model", n, 1500));
    if (index % 5 == 1)
        writeFile(store / (prefix + "Load" + code + ".dat"), skinFileBytes("load file", n, 200));
    if (index % 6 == 2)
        writeFile(store / (prefix + "VCG_" + code + ".dat"), skinFileBytes("vcg file", n, 200));
}

} // namespace

DemoSummary makeDemoGame(const fs::path& gameDir)
{
    // Comes first because it empties the folder; the store folder must then exist before pictures
    // are saved into it.
    prepareFreshFolder(gameDir);
    const fs::path store = gameDir / "Addons" / "Flugzeuge";
    fs::create_directories(store);
    fs::create_directories(gameDir / programFolderName);
    writeGameFiles(gameDir);
    writePlaceholderPicture(QString::fromStdString((store / "NoPic.jpg").string()), "No Picture");
    writePlaceholderPicture(QString::fromStdString((store / "NoSkin.jpg").string()), "No Skin");

    // The planes' skins interleaved, as painters upload them.
    std::vector<std::size_t> order;
    for (std::size_t p = 0; p < demoPlanes.size(); ++p)
        order.insert(order.end(), static_cast<std::size_t>(demoPlanes[p].skins), p);
    std::mt19937 random(1940); // fixed: the same demo game every time
    std::shuffle(order.begin(), order.end(), random);

    DemoSummary summary;
    std::array<int, demoPlanes.size()> made{};
    int n = 0;
    for (const std::size_t p : order) {
        do
            ++n;
        while (!numberInUse(n));
        // n was raised at least once above, so no two skins share a number.
        const DemoPlane& plane = demoPlanes[p];
        const int index = made[p]++;
        const std::string name = skinName(plane, index);
        std::string code = plane.code;
        // A plane's fourth skin has its code in lower case in the descriptor, such as sp2a, while
        // the file names below keep plane.code. The Hurricane, with one skin, never gets here. The
        // unsigned char parameter matters because std::tolower is undefined for most negative
        // values.
        if (index == 3)
            std::transform(code.begin(), code.end(), code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

        const Descriptor descriptor{.title = "Paintloupe skin",
                                    .author = "Demo painter " + std::to_string(index % 5 + 1),
                                    .planeCode = code,
                                    .name = name,
                                    .oneLine = index % 4 == 1};
        writeFile(store / (std::to_string(n) + ".dat"), descriptorText(descriptor));
        writeSkinFiles(store, n, plane.code, index);
        // Leaves out indexes 7, 15, 23 and so on: 5 of the 45 Fw 190A-8 skins and 56 of the 450 Bf
        // 109E-4 skins, so 442 of the 503 skins have a picture.
        if (index % 8 != 7) { // some skins come without a picture
            writeSkinPicture(
                QString::fromStdString((store / (std::to_string(n) + ".jpg")).string()),
                plane.displayText, n, QString::fromStdString(name), skinColour(n));
            ++summary.pictures;
        }
        ++summary.skins;
        summary.highestSkinNumber = n;
    }
    for (const DemoPlane& plane : demoPlanes) {
        if (!summary.planes.empty())
            summary.planes += ", ";
        summary.planes += std::string(plane.displayText) + ": " + std::to_string(plane.skins);
    }
    return summary;
}

} // namespace ptl::demo
