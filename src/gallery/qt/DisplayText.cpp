/*
 * Turns raw bytes into text that Qt can show, with a fallback encoding.
 */
#include "gallery/qt/DisplayText.h"

#include <QStringDecoder>

namespace ptl {

QString displayText(std::string_view bytes)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless makes a sequence cut off at the end count as an error, which triggers the Latin-1
    // fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError()) {
        return QString::fromLatin1(view);
    }
    return text;
}

QString literalToolTip(std::string_view bytes)
{
    // Wrapping nothing would still give a non-empty tooltip.
    if (bytes.empty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre'>") + displayText(bytes).toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace ptl
