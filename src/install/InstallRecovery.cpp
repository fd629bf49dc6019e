#include "install/InstallRecovery.h"

#include "install/InstallJournal.h"
#include "install/InstallUndo.h"
#include "install/KeptSkins.h"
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

std::string theChange(const JournalContent& content)
{
    if (content.restoring == "original") {
        return "Putting back the plane's original skin";
    }
    if (content.restoring == "previous" && content.skin.value_or(0) == 0) {
        return "Undoing the latest change to the plane's skin";
    }
    if (content.restoring == "previous") {
        return "Undoing the installation of skin " + std::to_string(content.skin.value_or(0));
    }
    return theInstallation(content.skin);
}

// The plane's kept sets, when the journal names a program folder for them.
std::optional<fs::path> keptPlaneOf(const fs::path& gameFolder, const JournalContent& content)
{
    if (content.program.empty()) {
        return std::nullopt;
    }
    return keptPlaneFolder(gameFolder / native::pathFromText(content.program), content.plane);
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
    if (native::isLink(keeping)) {
        // Not ours: what it leads to is never read, changed or removed.
        return {RecoveryOutcome::Result::Stuck,
                "The folder " + native::textFromPath(keeping) +
                    " of an interrupted installation is a link to another place. Paintloupe "
                    "has left it and everything it leads to as it is."};
    }
    fs::path journal = keeping / native::pathFromText(journalFileName);
    const bool completedName =
        !native::entryExists(journal) &&
        native::entryExists(keeping / native::pathFromText(completedJournalName));
    if (completedName) {
        journal = keeping / native::pathFromText(completedJournalName);
    }
    if (!native::entryExists(journal)) {
        // Cut short before its journal was written: nothing was changed yet.
        if (filesInKeepingFolder(gameFolder).empty() && !native::removeEmptyFolder(keeping)) {
            return {RecoveryOutcome::Result::ClearedAway, {}};
        }
        return stuck(gameFolder, std::nullopt,
                     "\nIts record of the steps is missing. Every file has been left where it is.");
    }

    std::string text;
    bool heldElsewhere = false;
    if (auto failed = native::readJournal(journal, text, heldElsewhere)) {
        return stuck(gameFolder, std::nullopt,
                     "\nIts record of the steps cannot be read: " + reasonOf(*failed) +
                         "\nEvery file has been left where it is.");
    }
    if (heldElsewhere) {
        return {RecoveryOutcome::Result::Running, {}};
    }
    const JournalContent content = parseJournal(text);
    const auto keptPlane = keptPlaneOf(gameFolder, content);
    if (content.damaged || (!content.program.empty() && !keptPlane)) {
        return stuck(gameFolder, content.skin,
                     "\nIts record of the steps is damaged. Every file has been left where it is.");
    }
    if (const auto link = keptPlane ? linkAmongKeptFiles(*keptPlane) : std::nullopt) {
        return stuck(gameFolder, content.skin,
                     "\n" + *link +
                         " is a link, which Paintloupe does not follow. Every file has been left "
                         "where it is.");
    }
    if (content.complete || completedName) {
        if (keptPlane) {
            if (auto failed = applyKeptChanges(*keptPlane, content.entries)) {
                return {RecoveryOutcome::Result::Stuck,
                        "The kept files in " + native::textFromPath(*keptPlane) +
                            " could not be updated: " + reasonOf(*failed) +
                            "\nPaintloupe will try again at its next start."};
            }
        }
        if (auto failed = clearCompleted(gameFolder, content.entries)) {
            return {RecoveryOutcome::Result::Stuck,
                    "The folder " + native::textFromPath(keeping) +
                        " of a completed installation could not be removed: " + reasonOf(*failed) +
                        "\n" + whereTheFilesAre(gameFolder)};
        }
        return {RecoveryOutcome::Result::ClearedAway, {}};
    }

    if (keptPlane) {
        discardStagedChanges(*keptPlane, content.entries);
    }
    std::string why;
    for (const UndoProblem& problem : undoSteps(gameFolder, content.entries)) {
        why += '\n';
        why += problem.name;
        why += ": ";
        why += problem.description;
    }
    if (why.empty()) {
        if (auto failed = clearKeepingFolder(gameFolder, content.entries)) {
            why += '\n';
            why += native::textFromPath(keeping);
            why += ": ";
            why += reasonOf(*failed);
        }
    }
    if (!why.empty()) {
        return stuck(gameFolder, content.skin, why);
    }
    if (keptPlane) {
        // Staged parts its journal no longer named (a journal cut short),
        // of any plane, and the folders a change made for them.
        tidyKeptFolder(keptPlane->parent_path());
    }
    if (content.entries.empty() && !content.skin) {
        return {RecoveryOutcome::Result::ClearedAway, {}}; // cut short in its first line
    }
    std::string box = theChange(content);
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
