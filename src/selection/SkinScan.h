// contaSkins: finds the highest skin number of the store, as the edition
// profile says (the largest leading number of the .dat names, or the length
// of the unbroken run 1.dat, 2.dat, ...).
#pragma once

#include "edition/EditionProfile.h"
#include "platform/Failure.h"
#include "state/Module1.h"

namespace ptl {

// Reads skinDir, writes lastSkinNumber. A failure leaves lastSkinNumber as it was.
MaybeFailure contaSkins(Module1& state, const EditionProfile& profile);

} // namespace ptl
