#include "state/Module.h"

#include "install/Steps.h"
