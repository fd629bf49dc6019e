#include "install/InstallRecovery.h"

#include "install/InstallJournal.h"
#include "install/InstallUndo.h"
#include "platform/NativeFiles.h"
#include "platform/PathResolution.h"

#include <optional>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::string theInstallation(const std::optional<std::int16_t>& skin)
{
    return skin ? "The installation of skin " + std::to_string(*skin) : "An installation of a skin";
}

RecoveryOutcome stuck(const fs::path& gameFolder, const std::optional<std::int16_t>& skin,
                      const std::string& why)
{
    std::string text = theInstallation(skin);
    text += " was interrupted, and the game folder could not be put back as it was before.";
    text += why;
    text += "\n";
    text += whereTheFilesAre(gameFolder);
    text += "\nPaintloupe will try again at its next start.";
    return {RecoveryOutcome::Result::Stuck, std::move(text)};
}

} // namespace

RecoveryOutcome recoverInterruptedInstallation(const fs::path& gameFolder)
{
    const fs::path keeping = keepingFolderIn(gameFolder);
    if (!native::entryExists(keeping)) {
        return {};
    }
    const fs::path journal = keeping / native::pathFromText(journalFileName);
    if (!native::entryExists(journal)) {
        // Cut short before its journal was written: nothing was changed yet.
        if (filesInKeepingFolder(gameFolder).empty() && !native::removeEmptyFolder(keeping)) {
            return {RecoveryOutcome::Result::ClearedAway, {}};
        }
        return stuck(gameFolder, std::nullopt, "\nIts record of the steps is missing.");
    }

    std::string text;
    bool heldElsewhere = false;
    if (auto failed = native::readJournal(journal, text, heldElsewhere)) {
        return stuck(gameFolder, std::nullopt,
                     "\nIts record of the steps cannot be read: " + failed->description);
    }
    if (heldElsewhere) {
        return {RecoveryOutcome::Result::Running, {}};
    }
    const JournalContent content = parseJournal(text);
    if (content.damaged) {
        return stuck(gameFolder, content.skin, "\nIts record of the steps is damaged.");
    }
    if (content.complete) {
        (void)clearKeepingFolder(gameFolder); // tried again at the next start otherwise
        return {RecoveryOutcome::Result::ClearedAway, {}};
    }

    std::string why;
    for (const UndoProblem& problem : undoSteps(gameFolder, content.entries)) {
        why += '\n';
        why += problem.name;
        why += ": ";
        why += problem.description;
    }
    if (why.empty()) {
        if (auto failed = clearKeepingFolder(gameFolder)) {
            why += '\n';
            why += native::textFromPath(keeping);
            why += ": ";
            why += failed->description;
        }
    }
    if (!why.empty()) {
        return stuck(gameFolder, content.skin, why);
    }
    if (content.entries.empty() && !content.skin) {
        return {RecoveryOutcome::Result::ClearedAway, {}}; // cut short in its first line
    }
    std::string box = theInstallation(content.skin);
    box += " was interrupted. The game folder has been put back as it was before.";
    return {RecoveryOutcome::Result::RolledBack, std::move(box)};
}

RecoveryOutcome recoverInterruptedInstallationAt(std::string_view gameDir)
{
    const auto gameFolder = platform::resolveExisting(gameDir);
    if (!gameFolder) {
        return {};
    }
    return recoverInterruptedInstallation(*gameFolder);
}

} // namespace ptl
