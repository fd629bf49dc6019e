// SPDX-License-Identifier: GPL-3.0-or-later
// A label of a form whose single-line border stays whole at every scale
// (form/qt/WholeBorder.h): the text as a plain QLabel draws it, inside the
// border, and the border drawn in place of the frame's own line.
#pragma once

#include <QLabel>

namespace ptl {

class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ptl
