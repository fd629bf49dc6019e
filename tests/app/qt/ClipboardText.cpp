// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the text on the clipboard of the X display in DISPLAY. Wine hands
// a Windows program's clipboard to X, so this reads what the program copied.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return 0;
}
