#pragma once
#include "install/Steps.h"
#include "platform/Text.h"
#include "platform/names/Rules.h"
