// SPDX-License-Identifier: GPL-3.0-or-later
// The one Qt adapter of the form vocabulary (form/FormVocabulary.h): twips
// become logical pixels (form/Twips.h), colours QColors, font specs
// QFonts by one rule, and each control kind is styled once when its widget
// is built and brought in line with its model after every handler. Texts
// are UTF-8 in the models and always shown as plain text.
#pragma once

#include "form/FormVocabulary.h"
#include "form/qt/FormText.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <span>
#include <string_view>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace ptl {

// Twips to logical pixels at a window's zoom (form/WindowPlacement.h:
// 1 as designed, less where the window would not fit its screen).
QRect pixelRect(const TwipsRect& rect, double zoom = 1.0);
QColor qtColour(Colour colour);

// The face as the form names it where the platform has it; otherwise
// "Arial Black" and "Arial" fall back to Liberation Sans (the metric twin of
// Arial), "Arial Narrow" to Liberation Sans Narrow (its metric twin, which
// the program carries beside it for systems without it), and any other
// face (the era's "MS Sans Serif") to the platform's default sans. Its size
// shrinks with the zoom.
QFont formFont(const FontSpec& spec, double zoom = 1.0);

// The widget's own background, painted in this colour.
void fillBackground(QWidget& widget, Colour colour);
// Text on the widget (and the line of its frame) in this colour, in every
// state, whatever the platform's palette says.
void paintTextIn(QWidget& widget, Colour colour);

void buildLabel(QLabel& label, const LabelControl& control);
void syncLabel(QLabel& label, const LabelControl& control, double zoom = 1.0);

void buildButton(QPushButton& button, const ButtonControl& control);
void syncButton(QPushButton& button, const ButtonControl& control, double zoom = 1.0);

void buildPanel(QFrame& panel, const PanelControl& control);
void buildList(QComboBox& list, const ListControl& control);
// A window's zoom changed: the control's place (panels, lists) or font.
void zoomPanel(QFrame& panel, const PanelControl& control, double zoom);
void zoomList(QComboBox& list, const ListControl& control, double zoom);
void zoomFont(QWidget& widget, const FontSpec& font, double zoom);

// The keyboard moves through the named children of `window` in this order.
void applyKeyboardOrder(QWidget& window, std::span<const std::string_view> names);

} // namespace ptl
