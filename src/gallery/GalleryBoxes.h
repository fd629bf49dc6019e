// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes the gallery's handlers show (GalleryHandlers.h), as the
// editions word them: their texts, icons and titles.
#pragma once

#include "edition/EditionProfile.h"
#include "install/InstallOutcome.h"
#include "platform/text/Failure.h"
#include "state/DesktopSeams.h"

#include <optional>
#include <string>
#include <vector>

namespace ptl::gallery {

MessageRequest noSkinChosenBox(const EditionProfile& profile);
MessageRequest printFailureBox(const EditionProfile& profile, const Failure& failure);
// A question before a change of the game folder (No is the default).
MessageRequest questionBox(const EditionProfile& profile, const std::string& question);
// The end of an installation or a restore: the box that names why it
// stopped, then the one report box, each only where it has something to say.
std::vector<MessageRequest> outcomeBoxes(const EditionProfile& profile,
                                         const InstallOutcome& outcome);
std::optional<MessageRequest> reportBox(const EditionProfile& profile,
                                        const InstallOutcome& outcome);

} // namespace ptl::gallery
