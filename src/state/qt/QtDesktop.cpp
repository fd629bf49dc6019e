// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/QtDesktop.h"

#include "state/qt/BoxIcons.h"
#include "state/qt/BoxWidth.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>

namespace ptl {

namespace {

// A box with the program's own drawing of the icon: the style's would come
// from the icon theme, looked up anew at every box (6,500 file look-ups).
void setBoxIcon(QMessageBox& box, MessageIcon icon)
{
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    box.setIconPixmap(boxIconPixmap(icon, side, box.devicePixelRatioF()));
}

// The box's row of buttons asks its style whether buttons carry icons; where
// the platform says yes, each button's icon (dialog-ok, ...) would be looked
// up in the icon theme as well. This style says no, and is the platform's
// style in everything else.
class ButtonsWithoutIcons final : public QProxyStyle {
public:
    ButtonsWithoutIcons() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The buttons, made by a row that asks `style` (which outlives the box).
void addButtons(QMessageBox& box, QMessageBox::StandardButtons buttons, QStyle& style)
{
    if (auto* row = box.findChild<QDialogButtonBox*>()) {
        row->setStyle(&style);
    }
    box.setStandardButtons(buttons);
}

} // namespace

void QtDesktop::showMessage(const MessageRequest& request)
{
    ButtonsWithoutIcons buttonStyle;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    addButtons(box, QMessageBox::Ok, buttonStyle);
    setBoxIcon(box, request.icon);
    // Texts from the store are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    widenForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtDesktop::askYesNo(const MessageRequest& request)
{
    ButtonsWithoutIcons buttonStyle;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    addButtons(box, QMessageBox::Yes | QMessageBox::No, buttonStyle);
    setBoxIcon(box, request.icon);
    box.setTextFormat(Qt::PlainText);
    widenForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDesktop::endProgram()
{
    // Recorded before exit, which ends only loops that are already running and then returns: code
    // after this call still runs.
    endRequested_ = true;
    // Leaves every running event loop, a message box's included.
    QCoreApplication::exit(0);
}

} // namespace ptl
