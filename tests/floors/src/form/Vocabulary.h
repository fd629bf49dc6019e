#pragma once
#include "platform/Names.h"
#include "platform/qt/Frame.h"
#include "platform/text/Words.h"
