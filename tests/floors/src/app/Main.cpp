#include "app/qt/Start.h"
#include "edition/Profile.h"
