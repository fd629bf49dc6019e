// SPDX-License-Identifier: GPL-3.0-or-later
// A push button as a Windows player knows it: Space and Enter both press it
// while it has the focus (Qt's own button takes Enter only as a dialog's
// default button).
#pragma once

#include <QPushButton>

namespace ptl {

class FormButton : public QPushButton {
    Q_OBJECT
public:
    explicit FormButton(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ptl
