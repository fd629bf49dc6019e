// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace ptl {

// Today's local date as mm-dd-yyyy, whatever the user's regional settings.
std::string todayMonthDayYear();

} // namespace ptl
