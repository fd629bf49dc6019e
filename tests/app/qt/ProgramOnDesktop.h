// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end runs of the real PtL31 set up alike: a game folder
// with skins for some planes, and the program started from its own folder on
// a desktop of the test's own.
#pragma once

#include "form/WindowPlacement.h"
#include "selection/BasePlaneTable.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"
#include "support/qt/XDesktop.h"

#include <QProcessEnvironment>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ptl {
inline std::ostream& operator<<(std::ostream& out, const PixelRect& r)
{
    return out << r.width << "x" << r.height << " at " << r.left << "," << r.top;
}
} // namespace ptl

namespace ptl::test {

struct PlaneSkins {
    int index; // in the plane list
    int skins;
};

// The game folder EAW in root with eaw.ini and the store's skins, numbered
// from 1 plane after plane; gives the program's folder.
inline std::filesystem::path gameWithSkins(const TempFolder& root,
                                           std::span<const PlaneSkins> planes)
{
    const GameFolderBuilder game(root, "EAW");
    game.gameFile("eaw.ini", "[eaw]\n");
    int number = 1;
    for (const PlaneSkins& plane : planes) {
        const std::string code(basePlaneTable[static_cast<std::size_t>(plane.index)].code);
        for (int i = 0; i < plane.skins; ++i, ++number) {
            game.descriptor(number, Descriptor::quotedLine(code, "Skin " + std::to_string(number))
                                        .withIgnored("x", "y"));
        }
    }
    return game.gameFolder("Paintloupe");
}

// Starts the program on the desktop through xcb, with these further
// variables, from its own folder (where it must be started); false when it
// did not start.
inline bool startProgram(Child& program, const XDesktop& x, const QString& executable,
                         const std::filesystem::path& programFolder,
                         const std::vector<std::pair<QString, QString>>& variables = {})
{
    QProcessEnvironment environment = x.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto& [name, value] : variables) {
        environment.insert(name, value);
    }
    program.process.setProcessEnvironment(environment);
    program.process.setWorkingDirectory(QString::fromStdString(programFolder.string()));
    program.process.start(executable, {});
    return program.process.waitForStarted(10000);
}

} // namespace ptl::test
