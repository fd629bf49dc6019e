// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's look for an installation or a restore that was cut short (a
// crash, a kill, a power cut): the transaction's recovery (transaction/
// Recovery.h) with the installation's journal, its kept sets and its words.
#pragma once

#include "install/transaction/Recovery.h"

#include <filesystem>
#include <string_view>

namespace ptl {

RecoveryOutcome recoverInterruptedInstallation(const std::filesystem::path& gameFolder);
// The same for the game folder's text (the program state's gameDir).
RecoveryOutcome recoverInterruptedInstallationAt(std::string_view gameDir);

} // namespace ptl
