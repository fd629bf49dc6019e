// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/QtDesktop.h"

#include "state/qt/BoxIcons.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

namespace ptl {

namespace {

// A box with the program's own drawing of the icon: the style's would come
// from the icon theme, looked up anew at every box.
void setBoxIcon(QMessageBox& box, MessageIcon icon)
{
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    box.setIconPixmap(boxIconPixmap(icon, side, box.devicePixelRatioF()));
}

} // namespace

void QtDesktop::showMessage(const MessageRequest& request)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    setBoxIcon(box, request.icon);
    // Texts from the store are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtDesktop::askYesNo(const MessageRequest& request)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    setBoxIcon(box, request.icon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDesktop::endProgram()
{
    endRequested_ = true;
    // Leaves every running event loop, a message box's included.
    QCoreApplication::exit(0);
}

} // namespace ptl
