#include "gallery/qt/Window.h"
#include "state/qt/Desktop.h"
