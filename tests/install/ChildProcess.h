// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an installation or a start-up recovery in a child process that the
// fault seam may end abruptly after its n-th changing file-system operation
// (std::_Exit, no clean-up, as a crash or a kill would end it). POSIX forks;
// Windows starts this test program again, which runs the job before main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace ptl::test {

struct ChildJob {
    enum class Mode { Install, Recover, RestoreOriginal, RestorePrevious };
    Mode mode = Mode::Install;
    bool earlierEdition = false;
    std::int16_t skin = 37;
    std::filesystem::path game;
    std::optional<std::size_t> killAfter; // none: runs to its end
    bool withoutHardLinks = false;        // every hard link fails, as on FAT
    bool withoutNoReplaceRename = false;  // no one-step no-replace rename (ntfs-3g, FAT)
    bool keepsSets = false;               // the program folder keeps replaced files
    bool keepsNothing = false;            // installs without keeping, as after the player's Yes
    bool tinyKeptSpace = false;           // the space rule drops every step it may
    unsigned umask = 0;                   // POSIX only; 0 keeps the test's own
};

// The child's exit code: platform::killExitCode when the kill point ended
// it, 0 when the job ran to its end, else something went wrong.
int runInChild(const ChildJob& job);

// The job itself, in this process: the installation with the game folder's
// usual state (store under Addons\Flugze~1, plane 109E, program folder
// Paintloupe when it keeps sets).
void runJob(const ChildJob& job);

} // namespace ptl::test
