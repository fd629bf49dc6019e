// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program finds the caption font it carries: in its own folder, as
// installed (and in the Windows zip); from the build's copy beside the
// programs only when it runs from the build tree itself.
#include "form/qt/CaptionFontFile.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fstream>

namespace ptl::test {
namespace {

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(CaptionFontFile, IsTheOneBesideTheProgramElseTheBuildsOnlyForProgramsOfTheBuild)
{
    TempFolder root;
    const auto withFont = root.path() / "EAW" / "Paintloupe";
    const auto withoutFont = root.path() / "elsewhere";
    std::filesystem::create_directories(withFont);
    std::filesystem::create_directories(withoutFont);
    std::ofstream(withFont / "LiberationSansNarrow-Regular.ttf") << "a font";
    // A folder of that name is not the font.
    std::filesystem::create_directories(withoutFont / "LiberationSansNarrow-Regular.ttf" / "x");

    EXPECT_EQ(captionFontFile(qtPath(withFont / "PtL31")),
              qtPath(withFont / "LiberationSansNarrow-Regular.ttf"));
    // Outside the build tree nothing else is looked at, though the build
    // has a copy.
    EXPECT_EQ(captionFontFile(qtPath(withoutFont / "PtL31")), QString());

    // This test runs from the build tree, where no font lies beside it:
    // the copy the build put beside the programs.
    const QString fromBuild = captionFontFile(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(fromBuild.endsWith(QStringLiteral("/src/app/LiberationSansNarrow-Regular.ttf")))
        << fromBuild.toStdString();
    EXPECT_GT(QFileInfo(fromBuild).size(), 100000) << "the font itself";
}

} // namespace
} // namespace ptl::test
