// What an installation changed in the game folder before its .tpc group
// succeeded, so that a failure of that group can undo all of it.
//
// Game files that would be deleted or overwritten are moved (renamed) into a
// hidden folder of the installation's own inside the game folder: the same
// volume, so keeping a file costs nothing and cannot half-fail. Files that the
// copies newly create are noted so that a rollback can remove them.
#pragma once

#include "platform/Failure.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ptl {

class InstallJournal {
public:
    explicit InstallJournal(std::filesystem::path gameFolder);

    // Moves a game file into the keeping folder (made on first use); the
    // file's place in the game folder is free afterwards.
    MaybeFailure keepAside(const std::filesystem::path& gameFile);
    // A file that a copy created where no file of that name was.
    void noteCreated(const std::filesystem::path& gameFile);
    bool created(const std::filesystem::path& gameFile) const;
    // Forgets a created file that is about to be replaced by another copy.
    void forgetCreated(const std::filesystem::path& gameFile);

    struct Problem {
        std::string name;        // the game file's name
        std::string description; // the platform's reason
    };
    // Removes the created files, then puts every kept file back under its old
    // name. The keeping folder goes when everything is back; otherwise it
    // stays, with what could not be put back, and the problems say what.
    std::vector<Problem> rollBack();
    // Throws the kept files away with their folder. False when something of
    // it is left in the game folder.
    bool discard();

    // The keeping folder; empty until a file was kept.
    const std::filesystem::path& keepingFolder() const { return keepingFolder_; }

private:
    MaybeFailure makeKeepingFolder();

    struct Kept {
        std::filesystem::path original;
        std::filesystem::path kept;
    };
    std::filesystem::path gameFolder_;
    std::filesystem::path keepingFolder_;
    std::vector<Kept> kept_;
    std::vector<std::filesystem::path> created_;
};

} // namespace ptl
