#include "selection/qt/Window.h"
#include "form/qt/Button.h"
#include "gallery/Pages.h"
