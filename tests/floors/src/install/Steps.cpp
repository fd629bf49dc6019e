#include "Steps.h"
#include "state/Module.h"
