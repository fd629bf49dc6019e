// The start-up's look for an installation that was cut short (a crash, a
// kill, a power cut): its journal is still in the game folder. Such an
// installation is undone, so that the game folder is exactly as it was before
// it began; one whose journal says it had completed is only cleared away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ptl {

struct RecoveryOutcome {
    enum class Result {
        NothingToDo, // no installation was cut short
        ClearedAway, // it had completed, or had changed nothing yet
        RolledBack,  // undone: the game folder is as it was before it
        Stuck,       // not everything could be put back; the journal stays
        Running,     // another copy of the program is installing right now
    };
    Result result = Result::NothingToDo;
    // The one information box to show; empty when there is nothing to tell.
    std::string message;
};

RecoveryOutcome recoverInterruptedInstallation(const std::filesystem::path& gameFolder);
// The same for the game folder's text (the program state's gameDir).
RecoveryOutcome recoverInterruptedInstallationAt(std::string_view gameDir);

} // namespace ptl
