#include "gallery/qt/DefaultPrinter.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace ptl {

Failure noDefaultPrinterFailure()
{
    return Failure{failure::printerError, "No default printer is set up"};
}

MaybeFailure DefaultPrinter::printWindow(QWidget& window)
{
    // Without a printer QPrinter quietly becomes a PDF writer: ask first.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        return noDefaultPrinterFailure();
    }
    const QPixmap image = window.grab();
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(window.windowTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return Failure{failure::printerError, "The default printer did not accept the job"};
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.topLeft(), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return Failure{failure::printerError, "The print job failed"};
    }
    return std::nullopt;
}

} // namespace ptl
