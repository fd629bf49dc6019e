// Names of a skin's files: the prefix that begins every store file of one
// skin, and the name a store file takes in the game folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// The skin number in decimal followed by "_": 37 gives "37_".
std::string skinFilePrefix(std::int16_t skinNumber);

// Everything after the first "_" of a listed store name: 37_P109E_B.tpc gives
// P109E_B.tpc. Store names are outside input, so a result that would not be
// exactly one plain name in the game folder (empty, "." or "..", a path
// separator, a drive or stream colon) gives nothing.
std::optional<std::string> targetNameOf(std::string_view listedName);

} // namespace ptl
