#pragma once
#include "install/Steps.h"
#include "platform/Text.h"
