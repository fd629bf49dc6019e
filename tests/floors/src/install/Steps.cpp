#include "Steps.h"
#include "platform/stray/Odd.h"
#include "state/Module.h"
