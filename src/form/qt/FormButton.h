// SPDX-License-Identifier: GPL-3.0-or-later
// A push button as a Windows player knows it: Space and Enter both press it
// while it has the focus (Qt's own button takes Enter only as a dialog's
// default button), and the focus shows as a dashed black-and-white line
// inside its edge, which reads on a light and a dark theme alike, where the
// platform's own focus mark may be a faint one-pixel outline.
#pragma once

#include <QPushButton>

namespace ptl {

class FormButton : public QPushButton {
    Q_OBJECT
public:
    explicit FormButton(QWidget* parent);

    // The focus line's distance from the button's edge, in logical pixels.
    static constexpr int focusInset = 3;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ptl
