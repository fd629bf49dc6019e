// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FormWidgets.h"

#include "form/Twips.h"
#include "form/qt/CaptionFontFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace ptl {

namespace {

bool installed(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Liberation Sans Narrow (Debian's fonts-liberation 1.07), which has the
// metrics of Arial Narrow, carried beside the program for systems without
// either: a plain Windows has no narrow face, and the captions are drawn
// to fit 27 characters in one. Registered once, on first use.
const QString& carriedNarrowFamily()
{
    static const QString family = [] {
        const QString file = captionFontFile(QCoreApplication::applicationFilePath());
        if (file.isEmpty()) {
            return QString();
        }
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

void nameAfter(QWidget& widget, const std::string& name)
{
    widget.setObjectName(formText(name));
}

} // namespace

// At zoom 1 position and size are rounded separately; at other zooms the size is the distance
// between rounded edges. With left 100, width 100 and zoom 0.5 the edges 3.33 and 6.67 become 3
// and 7, so the width is 4 and a neighbour starting at 200 begins at 7 too. Rounding the width by
// itself would give 3 and leave a gap of one pixel.
QRect pixelRect(const TwipsRect& rect, double zoom)
{
    // The far edges are zoomed too, so that neighbours stay neighbours.
    const int left = zoomedPixels(rect.left, zoom);
    const int top = zoomedPixels(rect.top, zoom);
    if (zoom == 1.0) {
        return {left, top, twipsToPixels(rect.width), twipsToPixels(rect.height)};
    }
    return {left, top, zoomedPixels(rect.right(), zoom) - left,
            zoomedPixels(rect.bottom(), zoom) - top};
}

QColor qtColour(Colour colour)
{
    return QColor(colour.red(), colour.green(), colour.blue());
}

QFont formFont(const FontSpec& spec, double zoom)
{
    const QString wanted = formText(spec.family);
    QFont font;
    // An installed face wins over the substitutions below, which are reached only when the
    // platform lacks the wanted one.
    if (installed(wanted)) {
        font.setFamily(wanted);
        font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    } else if (wanted.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0) {
        // Arial Black is a black face even when not bold.
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setWeight(QFont::Black);
    } else if (wanted.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0) {
        // Its metric twin, the system's own or else the one carried here;
        // Arial only should even that fail to load.
        QStringList families;
        if (installed(QStringLiteral("Liberation Sans Narrow"))) {
            families << QStringLiteral("Liberation Sans Narrow");
        } else if (!carriedNarrowFamily().isEmpty()) {
            families << carriedNarrowFamily();
        }
        families << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        // Qt tries the families in list order, so the narrow face must come before the two of
        // normal width.
        font.setFamilies(families);
        font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    } else if (wanted.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    } else {
        // This replaces the whole QFont, so weight and size have to be set after it.
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    }
    // Fractional sizes are kept, so that text shrinks in step with its box: 8.25 points at zoom
    // 0.8 become 6.6.
    font.setPointSizeF(spec.points * zoom);
    return font;
}

void fillBackground(QWidget& widget, Colour colour)
{
    // Starts from the widget's current palette and changes one role, so colours set earlier, by
    // paintTextIn for instance, survive and the two can be called in either order.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, qtColour(colour));
    widget.setPalette(palette);
    // Without this a child widget shows its parent's background, whatever its own palette says.
    widget.setAutoFillBackground(true);
}

void paintTextIn(QWidget& widget, Colour colour)
{
    QPalette palette = widget.palette();
    // The groups are set one by one so that a disabled or inactive widget does not fall back to
    // the theme's colours. Labels draw with WindowText, entry fields with Text.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, qtColour(colour));
        palette.setColor(group, QPalette::Text, qtColour(colour));
    }
    widget.setPalette(palette);
}

void buildLabel(QLabel& label, const LabelControl& control)
{
    nameAfter(label, control.name);
    // By default a QLabel guesses the format, and a caption that looks like markup would be
    // rendered as such.
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(false);
    label.setFocusPolicy(Qt::NoFocus);
    if (control.border) {
        label.setFrameShape(QFrame::Box);
        label.setLineWidth(1);
    }
    fillBackground(label, control.background);
    paintTextIn(label, control.foreground);
    label.setFont(formFont(control.font));
}

void syncLabel(QLabel& label, const LabelControl& control, double zoom)
{
    label.setText(formText(control.caption));
    label.setAlignment(
        (control.alignment == TextAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft) |
        (control.placement == TextPlacement::Top ? Qt::AlignTop : Qt::AlignVCenter));
    const QRect rect = pixelRect(control.rect, zoom);
    // Only the position of the model's rectangle counts here; its width and height are ignored.
    // The text must already be set, since adjustSize() measures it.
    if (control.autoSize) {
        label.move(rect.topLeft());
        label.adjustSize();
    } else {
        label.setGeometry(rect);
    }
    label.setVisible(control.visible);
}

// The caption is set only here: syncButton does not renew it, so a later change in the model would
// not show.
void buildButton(QPushButton& button, const ButtonControl& control)
{
    nameAfter(button, control.name);
    button.setText(formText(control.caption));
    button.setFont(formFont(control.font));
}

void syncButton(QPushButton& button, const ButtonControl& control, double zoom)
{
    button.setGeometry(pixelRect(control.rect, zoom));
    button.setVisible(control.visible);
    button.setEnabled(control.enabled);
    button.setToolTip(formText(control.tooltip));
}

void buildPanel(QFrame& panel, const PanelControl& control)
{
    nameAfter(panel, control.name);
    panel.setGeometry(pixelRect(control.rect));
    panel.setFrameStyle(QFrame::Panel | QFrame::Raised);
    fillBackground(panel, control.background);
}

// Gives the list its name, place and font only; the model's entries and text are not put in here.
void buildList(QComboBox& list, const ListControl& control)
{
    nameAfter(list, control.name);
    list.setGeometry(pixelRect(control.rect));
    list.setFont(formFont(control.font));
}

void zoomPanel(QFrame& panel, const PanelControl& control, double zoom)
{
    panel.setGeometry(pixelRect(control.rect, zoom));
}

void zoomList(QComboBox& list, const ListControl& control, double zoom)
{
    list.setGeometry(pixelRect(control.rect, zoom));
    // The font must shrink with the box, or the text would outgrow the field.
    zoomFont(list, control.font, zoom);
}

void zoomFont(QWidget& widget, const FontSpec& font, double zoom)
{
    widget.setFont(formFont(font, zoom));
}

void applyKeyboardOrder(QWidget& window, std::span<const std::string_view> names)
{
    QWidget* previous = nullptr;
    for (const std::string_view name : names) {
        // The lookup goes by the object names set in nameAfter and searches nested children too,
        // so controls inside a panel are found.
        auto* next = window.findChild<QWidget*>(formText(name));
        if (next == nullptr) {
            // A missing name leaves `previous` as it was, so the chain closes over the gap: with
            // A, B, C and no B, A is linked straight to C.
            continue;
        }
        if (previous != nullptr) {
            // Links are made pairwise from front to back, because each call puts `next` right
            // after a widget whose own place is already settled.
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    }
}

} // namespace ptl
