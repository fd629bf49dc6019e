// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/SkinFileNames.h"

#include "install/transaction/JournalNames.h"
#include "platform/names/NamePatterns.h"

#include <algorithm>

namespace ptl {

std::string skinFilePrefix(std::int16_t skinNumber)
{
    // The underscore ends the number, so a pattern made for skin 3 does not also find the files of
    // skin 37.
    return std::to_string(skinNumber) + "_";
}

std::optional<std::string> targetNameOf(std::string_view listedName)
{
    const auto underscore = listedName.find('_');
    if (underscore == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view target = listedName.substr(underscore + 1);
    if (!isPlainFileName(target)) {
        return std::nullopt;
    }
    return std::string(target);
}

bool isSkinFileName(std::string_view name)
{
    if (!isPlainFileName(name)) {
        return false;
    }
    for (const std::string_view pattern : {"*.tpc", "*.3dz", "Load*.dat", "vcg*.dat"}) {
        if (platform::matchesPattern(name, pattern)) {
            return true;
        }
    }
    return false;
}

bool isPlaneCode(std::string_view code)
{
    // Plain ASCII ranges keep the locale out of the test: 190A passes, 19A is too short.
    return code.size() == 4 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}
} // namespace ptl
