// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/TodayDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ptl {

std::string todayMonthDayYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[48]; // room for any int the format could produce
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return text;
}

} // namespace ptl
