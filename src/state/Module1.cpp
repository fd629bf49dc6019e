// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Module1.h"

#include "edition/EditionProfile.h"

namespace ptl {

// Out of line, so that the header does not need the profile: every file
// that holds the program state would otherwise be rebuilt with each edition
// value.
Module1::Module1(const EditionProfile& profile)
    : skinNumbers(profile.matchEntries), skinNames(profile.matchEntries),
      skinNumberTexts(profile.numberTextEntries), skinCaptions(profile.matchEntries)
{
}

} // namespace ptl
