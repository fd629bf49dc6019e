#include "install/SkinInstaller.h"

#include "install/InstallJournal.h"
#include "install/SkinFileNames.h"
#include "platform/FileServices.h"
#include "platform/NativeFiles.h"

#include <filesystem>
#include <system_error>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

std::string InstallOutcome::reportText() const
{
    std::string text;
    if (!skippedCopies.empty()) {
        text = "The skin was installed without these files:";
        for (const std::string& line : skippedCopies) {
            text += "\n" + line;
        }
    }
    if (leftBehind) {
        if (!text.empty()) {
            text += "\n";
        }
        text += *leftBehind;
    }
    return text;
}

namespace {

// Every name of one store listing, in the order the listing yields them.
std::vector<std::string> listStore(const std::string& skinDir, const std::string& pattern)
{
    std::vector<std::string> names;
    platform::FileListing listing;
    for (std::string name = listing.first(skinDir + pattern); !name.empty();
         name = listing.next()) {
        names.push_back(name);
    }
    return names;
}

// Why one store file did not arrive in the game folder.
struct CopyFault {
    std::string text; // names the file and gives the platform's reason
};

class Installation {
public:
    Installation(const Module1& state, fs::path gameFolder)
        : state_(state), gameFolder_(std::move(gameFolder)),
          gameText_(native::textFromPath(gameFolder_)), journal_(gameFolder_)
    {
    }

    // Deletion by pattern, passing over what cannot go. A read-only file is
    // left where it is without being moved: a move would succeed where a
    // deletion fails, and the file must stay.
    void deleteMatching(const std::string& pattern)
    {
        const auto index = platform::FolderIndex::of(gameText_);
        for (const std::string& name : index.filesMatching(pattern)) {
            const fs::path file = index.folder() / native::pathFromText(name);
            if (native::isReadOnly(file)) {
                continue;
            }
            journal_.keepAside(file); // a file in use stays, as a failed deletion
        }
    }

    // A .tpc copy that can be undone: a game file it would overwrite is kept
    // first, and a file it newly creates is noted.
    std::optional<CopyFault> copyUndoably(const std::string& listed)
    {
        const auto target = targetNameOf(listed);
        if (!target) {
            return CopyFault{listed + " could not be copied: its name is not a plain file name"};
        }
        const auto index = platform::FolderIndex::of(gameText_);
        if (const auto existing = index.findIgnoringCase(*target)) {
            std::error_code error;
            const bool folder = fs::is_directory(fs::symlink_status(*existing, error));
            if (journal_.created(*existing)) {
                journal_.forgetCreated(*existing);
                if (auto failed = native::removeFile(*existing)) {
                    return CopyFault{*target + " could not be replaced: " + failed->description};
                }
            } else if (!folder && !native::isReadOnly(*existing)) {
                if (auto failed = journal_.keepAside(*existing)) {
                    return CopyFault{*target + " in the game folder could not be set aside: " +
                                     failed->description};
                }
            }
            // A folder or a read-only file of that name: the copy fails below.
        }
        if (auto failed = copy(listed, *target)) {
            return failed;
        }
        journal_.noteCreated(gameFolder_ / native::pathFromText(*target));
        return std::nullopt;
    }

    // A plain copy; replacing is one step, so the target is the old or the
    // new file, never a mix.
    std::optional<CopyFault> copy(const std::string& listed,
                                  const std::optional<std::string>& target)
    {
        if (!target) {
            return CopyFault{listed + " could not be copied: its name is not a plain file name"};
        }
        if (auto failed = platform::copyReplacing(state_.skinDir + listed, gameText_, *target)) {
            return CopyFault{listed + " could not be copied as " + *target + ": " +
                             failed->description};
        }
        return std::nullopt;
    }

    InstallJournal& journal() { return journal_; }
    const fs::path& gameFolder() const { return gameFolder_; }

private:
    const Module1& state_;
    fs::path gameFolder_;
    std::string gameText_;
    InstallJournal journal_;
};

std::string notInstalled(std::int16_t skin)
{
    return "Skin " + std::to_string(skin) + " was not installed.";
}

} // namespace

InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode)
{
    InstallOutcome outcome;
    if (state.selectedSkin == 0) {
        return outcome; // a cell without a skin of the result selects none
    }
    outcome.attempted = true;
    const std::string prefix = skinFilePrefix(state.selectedSkin);

    // Listed before anything is deleted: a skin without .tpc files must not
    // cost the plane the files it has.
    const std::vector<std::string> tpcNames = listStore(state.skinDir, prefix + "*.tpc");
    if (tpcNames.empty()) {
        outcome.stopMessage = notInstalled(state.selectedSkin) + "\nThe skin store holds no file " +
                              prefix + "*.tpc for it.\nThe game folder is unchanged.";
        return outcome;
    }
    const auto gameFolder = platform::resolveExisting(state.gameDir);
    std::error_code error;
    if (!gameFolder || !fs::is_directory(*gameFolder, error)) {
        outcome.stopMessage = notInstalled(state.selectedSkin) + "\nThe game folder " +
                              state.gameDir + " cannot be found.";
        return outcome;
    }

    Installation installation(state, *gameFolder);
    if (profile.deletesPlaneFilesFirst) {
        const std::string code(planeCode);
        installation.deleteMatching("P" + code + "*.tpc");
        installation.deleteMatching("P" + code + "*.3dz");
        installation.deleteMatching("VCG_" + code + "*.dat");
        installation.deleteMatching("Load*.dat");
    }

    for (const std::string& name : tpcNames) {
        if (const auto fault = installation.copyUndoably(name)) {
            const auto problems = installation.journal().rollBack();
            std::string message = notInstalled(state.selectedSkin) + "\n" + fault->text;
            if (problems.empty()) {
                message += "\nThe game folder is as it was before.";
            } else {
                message += "\nThe game folder could not be restored completely:";
                for (const auto& problem : problems) {
                    message += "\n" + problem.name + ": " + problem.description;
                }
                const auto& kept = installation.journal().keepingFolder();
                if (!kept.empty()) {
                    message +=
                        "\nThe game's own files are kept in " + native::textFromPath(kept) + ".";
                }
            }
            outcome.stopMessage = std::move(message);
            return outcome;
        }
    }
    if (!installation.journal().discard()) {
        outcome.leftBehind = "The folder " +
                             native::textFromPath(installation.journal().keepingFolder()) +
                             " with the replaced files could not be removed.";
    }

    auto passOver = [&](const std::string& listed) {
        if (const auto fault = installation.copy(listed, targetNameOf(listed))) {
            outcome.skippedCopies.push_back(fault->text);
        }
    };
    for (const std::string& name : listStore(state.skinDir, prefix + "*.3dz")) {
        passOver(name);
    }
    if (profile.copiesLoadAndVcgGroups) {
        for (const char* pattern : {"Load*.dat", "vcg*.dat"}) {
            const auto names = listStore(state.skinDir, prefix + pattern);
            if (!names.empty()) {
                passOver(names.front());
            }
        }
    }
    return outcome;
}

} // namespace ptl
