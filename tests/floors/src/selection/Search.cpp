#include "gallery/Pages.h"
#include "install/Steps.h"

#include <string>
