// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FormText.h"

namespace ptl {

QString formText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString literalToolTip(std::string_view utf8)
{
    // An empty text must stay empty: wrapped in the paragraph it would count as a tooltip to show.
    if (utf8.empty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre'>") + formText(utf8).toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace ptl
