// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/CaptionFontFile.h"

#include <QDir>
#include <QFileInfo>

namespace ptl {

QString captionFontFile(const QString& programFile)
{
    const QFileInfo program(programFile);
    const QString beside = program.absoluteDir().filePath(QLatin1String(captionFontFileName));
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
#ifdef PAINTLOUPE_CAPTION_FONT_BUILT_AT
    const QString buildTree = QStringLiteral(PAINTLOUPE_BUILD_TREE "/");
    const QString built = QStringLiteral(PAINTLOUPE_CAPTION_FONT_BUILT_AT);
    if (program.absoluteFilePath().startsWith(buildTree) && QFileInfo(built).isFile()) {
        return built;
    }
#endif
    return {};
}

} // namespace ptl
