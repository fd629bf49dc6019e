#include "platform/Names.h"
#include "platform/files/Calls.h"
#include "platform/text/Words.h"
