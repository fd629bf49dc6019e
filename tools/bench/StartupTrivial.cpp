// SPDX-License-Identifier: GPL-3.0-or-later
// The least Qt Widgets programs: one empty window, or with --hello one with a
// line of text and a button (as any window with words needs the fonts),
// each ended when its window is exposed.
#include "FirstWindowExit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {
// Under the player benchmark's probe, the probe ends it after its paint.
void endAtTheFirstWindow()
{
    if (!qEnvironmentVariableIsSet("PAINTLOUPE_PROBE")) {
        ptl::bench::endAtTheFirstWindow();
    }
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtTheFirstWindow)

int main(int argc, char** argv)
{
    const bool hello = argc > 1 && std::strcmp(argv[1], "--hello") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (hello) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel("Hello"));
        layout->addWidget(new QPushButton("OK"));
    }
    window.show();
    return QApplication::exec();
}
