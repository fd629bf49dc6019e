// SPDX-License-Identifier: GPL-3.0-or-later
// The skin search that GO runs: probes 1.dat .. lastSkinNumber.dat and
// collects the skins of one plane into the result tables.
#pragma once

#include "edition/EditionProfile.h"
#include "platform/text/Failure.h"
#include "state/Module1.h"

#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// Why a search stopped.
struct SearchStop {
    Failure failure;            // number and catalogue description
    std::string descriptorName; // "12.dat"
    std::string cause;          // "is damaged: it has fewer than four fields."

    // "Skin descriptor 12.dat is damaged: it has fewer than four fields."
    std::string sentence() const;
};

struct DescriptorReading;

// Completed: skinCount set, entries 0..skinCount-1 written, nullopt returned.
// Stopped: skinCount unchanged, the entries already written stay.
// The descriptors are read ahead on a few threads on a large store (see
// DescriptorReadAhead.h); the outcome is the one of a plain loop over them.
std::optional<SearchStop> searchSkins(Module1& state, const EditionProfile& profile,
                                      std::string_view planeCode);
std::optional<SearchStop> searchSkins(Module1& state, const EditionProfile& profile,
                                      std::string_view planeCode, const DescriptorReading& reading);

} // namespace ptl
