// SPDX-License-Identifier: GPL-3.0-or-later
// Print Page through CUPS. Qt's own printing hands the job over only once
// the page is painted and does not pass the server's answer on, so a queue
// that refuses the job would look like success. Here the page is made into
// a PDF file of its own and sent with libcups, whose answer is read.
//
// Built as a module of its own (PrintingModule.h), which the program loads
// at the first Print Page: libcups, Qt's printing and the libraries they
// bring are not loaded at every start for a command most runs never use.
#include "gallery/PrintRefusal.h"
#include "gallery/qt/DefaultPrinter.h"
#include "gallery/qt/printing/PrintingModule.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QWidget>

#include <cups/cups.h>

#include <memory>
#include <string>

namespace ptl {

namespace {

struct DestinationRelease {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationRelease>;

bool serverAnswers()
{
    http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                      1, 5000, nullptr);
    if (connection == nullptr) {
        return false;
    }
    httpClose(connection);
    return true;
}

std::string optionOf(const cups_dest_t& destination, const char* name)
{
    const char* value = cupsGetOption(name, destination.num_options, destination.options);
    return value != nullptr ? std::string(value) : std::string();
}

Failure refusalOfLastAnswer(const std::string& printer)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return printFailure(PrintRefusal::NotAcceptingJobs, printer);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return printFailure(PrintRefusal::Gone, printer);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return printFailure(PrintRefusal::NotAllowed, printer);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return printFailure(PrintRefusal::NoAnswer, printer);
    default:
        break;
    }
    const char* words = cupsLastErrorString();
    return printFailure(PrintRefusal::Other, printer, words != nullptr ? words : "");
}

QPageSize pageSizeOf(const std::string& printer)
{
    const QPageSize size =
        QPrinterInfo::printerInfo(QString::fromStdString(printer)).defaultPageSize();
    return size.isValid() ? size : QPageSize(QPageSize::A4);
}

} // namespace

namespace {

MaybeFailure printOnTheDefaultPrinter(QWidget& window)
{
    const Destination destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    if (!destination) {
        return printFailure(serverAnswers() ? PrintRefusal::NoDefaultPrinter
                                            : PrintRefusal::NoAnswer);
    }
    const std::string printer = destination->name;
    // A stopped queue would take the job and hold it: say so instead.
    if (optionOf(*destination, "printer-is-accepting-jobs") == "false") {
        return printFailure(PrintRefusal::NotAcceptingJobs, printer);
    }
    if (optionOf(*destination, "printer-state") == std::to_string(IPP_PSTATE_STOPPED)) {
        return printFailure(PrintRefusal::Stopped, printer);
    }

    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/paintloupe-page-XXXXXX.pdf"));
    if (!page.open()) {
        return printFailure(PrintRefusal::PagePreparation, printer,
                            page.errorString().toStdString());
    }
    {
        QPdfWriter writer(&page);
        writer.setTitle(window.windowTitle());
        writer.setPageLayout(QPageLayout(pageSizeOf(printer), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        if (!paintWindowPage(writer, window.grab())) {
            return printFailure(PrintRefusal::PagePreparation, printer, "the page was not drawn");
        }
    }
    if (!page.flush() || page.error() != QFileDevice::NoError) {
        return printFailure(PrintRefusal::PagePreparation, printer,
                            page.errorString().toStdString());
    }
    const std::string path = QFile::encodeName(page.fileName()).toStdString();
    const std::string title = window.windowTitle().toStdString();
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), path.c_str(), title.c_str(), 0,
                       nullptr) == 0) {
        return refusalOfLastAnswer(printer);
    }
    return std::nullopt;
}

} // namespace

} // namespace ptl

extern "C" PTL_PRINTING_EXPORT void paintloupe_print_window(QWidget* window,
                                                            ptl::MaybeFailure* result)
{
    *result = ptl::printOnTheDefaultPrinter(*window);
}
