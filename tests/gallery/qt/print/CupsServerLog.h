// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests' CUPS server said, for the message of a failed print test:
// the output alone cannot tell a filter that could not start from a job that
// never reached the server.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <string>

namespace ptl::test {

// The last lines of the server's error log (PTL_CUPS_ERROR_LOG, set by ctest).
inline std::string cupsServerLogTail(int lineCount = 20)
{
    const QString path = qEnvironmentVariable("PTL_CUPS_ERROR_LOG");
    if (path.isEmpty()) {
        return "(PTL_CUPS_ERROR_LOG is not set: run through ctest)";
    }
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly)) {
        return "(the server's error log " + path.toStdString() + " cannot be read)";
    }
    const QList<QByteArray> lines = log.readAll().split('\n');
    const qsizetype first = std::max<qsizetype>(0, lines.size() - lineCount - 1);
    std::string tail = "last lines of " + path.toStdString() + ":\n";
    for (qsizetype i = first; i < lines.size(); ++i) {
        tail += lines[i].toStdString() + "\n";
    }
    return tail;
}

} // namespace ptl::test
