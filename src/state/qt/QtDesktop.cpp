// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/QtDesktop.h"

#include "state/qt/BoxWidth.h"

#include <QApplication>
#include <QMessageBox>

namespace ptl {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void QtDesktop::showMessage(const MessageRequest& request)
{
    QMessageBox box(boxIcon(request.icon), QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Texts from the store are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    widenForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtDesktop::askYesNo(const MessageRequest& request)
{
    QMessageBox box(boxIcon(request.icon), QString::fromStdString(request.title),
                    QString::fromStdString(request.text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    widenForTitle(box);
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
