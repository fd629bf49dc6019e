/*
 * Turns a form's font names and colour numbers into Qt objects. formFont takes the named family
 * where it is installed and otherwise a substitute chosen by name. Whichever branch ran, the point
 * size is set last.
 */
#include "platform/qt/FormFonts.h"

#include <QFontDatabase>

namespace ptl {

namespace {

bool installed(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

QFont formFont(std::string_view family, double points, bool bold)
{
    const QString wanted = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    QFont font;
    if (installed(wanted)) {
        font.setFamily(wanted);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    } else if (wanted.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0) {
        // Arial Black is a black face even when not bold.
        font.setFamily(QStringLiteral("Liberation Sans"));
        // The bold flag has no say here; both settings give the same face.
        font.setWeight(QFont::Black);
    } else if (wanted.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0) {
        // The first narrow face there is; where none is, Arial itself and
        // the caption's ellipsis for what does not fit.
        font.setFamilies({QStringLiteral("Liberation Sans Narrow"),
                          QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Arial"),
                          QStringLiteral("Liberation Sans")});
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    } else if (wanted.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    } else {
        // This replaces the whole font, the system's own size included, so the requested size has
        // to be set after it.
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    }
    font.setPointSizeF(points);
    return font;
}

QColor colourFromBgr(std::uint32_t bgr)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored and the colour is opaque.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace ptl
