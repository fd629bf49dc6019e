// SPDX-License-Identifier: GPL-3.0-or-later
// Print Page on Windows: Qt's printing talks to the spooler while the page
// is sent, so a refusal shows in the painter's or the printer's state.
#include "gallery/PrintRefusal.h"
#include "gallery/qt/DefaultPrinter.h"

#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace ptl {

MaybeFailure DefaultPrinter::printWindow(QWidget& window)
{
    // Without a printer QPrinter quietly becomes a PDF writer: ask first.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        return printFailure(PrintRefusal::NoDefaultPrinter);
    }
    const std::string name = defaultPrinter.printerName().toStdString();
    const QPixmap image = window.grab();
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(window.windowTitle());
    if (!paintWindowPage(printer, image) || printer.printerState() == QPrinter::Error) {
        return printFailure(PrintRefusal::Other, name, "the print job failed");
    }
    return std::nullopt;
}

} // namespace ptl
