// SPDX-License-Identifier: GPL-3.0-or-later
// contaSkins: finds the highest skin number of the store, as the edition
// profile says (the largest leading number of the .dat names, or the length
// of the unbroken run 1.dat, 2.dat, ...).
#pragma once

#include "edition/EditionProfile.h"
#include "state/Module1.h"

namespace ptl {

struct DescriptorReading;

// Reads skinDir, writes lastSkinNumber; no failure leaves it.
//
// Highest leading number: the store is listed once; a name whose leading
// number rounds above 32767 (40000.dat, a stray 99999_Load.dat) cannot be a
// skin number and is passed over, so one odd file never leaves the plane
// list empty. No store folder gives 0. No failure arises.
//
// Unbroken run: 1.dat, 2.dat, ... are opened and closed until one does not
// exist, and lastSkinNumber becomes the count. Any other failure (no store
// folder, a folder of that name, no permission) ends the count silently and
// leaves lastSkinNumber as it was; no failure is returned.
// The unbroken run's probes are made ahead on a few threads on a large
// store (see DescriptorReadAhead.h), with the plain loop's outcome.
void contaSkins(Module1& state, const EditionProfile& profile);
void contaSkins(Module1& state, const EditionProfile& profile, const DescriptorReading& reading);

} // namespace ptl
