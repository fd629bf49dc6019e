// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SkinScan.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/TextFile.h"
#include "platform/names/NamePatterns.h"
#include "platform/text/LeadingNumber.h"
#include "selection/DescriptorReadAhead.h"
#include "selection/StoreListing.h"

#include <limits>
#include <string>

namespace ptl {

namespace {

void scanHighestLeadingNumber(Module1& state)
{
    const StoreListingInUse store(state.skinDir);
    std::int16_t best = 0;
    // The listing order does not change the result, so the entries are
    // taken as the folder yields them, without sorting.
    for (const platform::FolderIndex::Entry& entry : store->entries()) {
        if (!entry.plainFile || !platform::matchesPattern(entry.name, "*.dat")) {
            continue;
        }
        const double value = leadingNumber(entry.name);
        if (value > best) {
            if (const std::optional<std::int16_t> rounded = roundToInt16(value)) {
                best = *rounded;
            }
        }
    }
    state.lastSkinNumber = best;
}

void scanUnbrokenRun(Module1& state, const DescriptorReading& reading)
{
    // One listing for all the probes: each name is looked up in it.
    const StoreListingInUse store(state.skinDir);
    if (!store->exists()) {
        return; // no store folder: not a missing descriptor
    }
    constexpr int highestNumber = std::numeric_limits<std::int16_t>::max();
    // Each probe opens and closes the descriptor, reading nothing.
    DescriptorProbes<MaybeFailure> probes(
        *store, highestNumber, AfterMissingDescriptor::NoneRead, reading,
        [](const std::string&, const MaybeFailure& opened, platform::TextFile&) { return opened; },
        [](const MaybeFailure& opened) {
            return sizeof opened + (opened ? opened->description.size() : 0);
        });
    int count = 0;
    for (int n = 1; n <= highestNumber; ++n) {
        if (const MaybeFailure opened = probes.next()) {
            if (opened->number == failure::fileNotFound) {
                break;
            }
            return;
        }
        ++count;
    }
    // A run as long as the highest skin number there can be ends there.
    state.lastSkinNumber = static_cast<std::int16_t>(count);
}

} // namespace

void contaSkins(Module1& state, const EditionProfile& profile)
{
    contaSkins(state, profile, descriptorReadingOfMachine());
}

void contaSkins(Module1& state, const EditionProfile& profile, const DescriptorReading& reading)
{
    switch (profile.scanMethod) {
    case SkinScanMethod::HighestLeadingNumber:
        scanHighestLeadingNumber(state);
        break;
    case SkinScanMethod::UnbrokenRun:
        scanUnbrokenRun(state, reading);
        break;
    }
}

} // namespace ptl
