// The least Qt Widgets program: one empty window, ended when it is exposed.
#include "FirstWindowExit.h"

#include <QApplication>
#include <QWidget>

namespace {
void endAtTheFirstWindow()
{
    ptl::bench::endAtTheFirstWindow();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtTheFirstWindow)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
