#pragma once
#include "platform/Names.h"

#include <QWidget>
