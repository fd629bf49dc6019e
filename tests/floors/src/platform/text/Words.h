#pragma once
#include "platform/files/Calls.h"
#include "platform/names/Rules.h"
