// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/InstallRecovery.h"

#include "install/InstallJournal.h"
#include "install/KeptHistory.h"
#include "install/KeptPlaneParts.h"
#include "platform/files/PathResolution.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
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
    const bool undo = content.restoring == "previous" || content.restoring == "undo";
    if ((undo || content.restoring == "redo") && content.skin.value_or(0) == 0) {
        return undo ? "Undoing the latest change to the plane's skin"
                    : "Redoing the latest undone change to the plane's skin";
    }
    if (undo || content.restoring == "redo") {
        return (undo ? "Undoing" : "Redoing") + std::string(" the installation of skin ") +
               std::to_string(content.skin.value_or(0));
    }
    return theInstallation(content.skin);
}

// The journals of installations and restores, and the kept sets they name.
class InstallationJournals : public RecoveryClient {
public:
    explicit InstallationJournals(fs::path gameFolder) : gameFolder_(std::move(gameFolder)) {}

    std::string unknownSubject() const override { return theInstallation(std::nullopt); }

    RecoveredJournal read(std::string_view journalText) override
    {
        JournalContent content = parseJournal(journalText);
        // The plane's kept sets, when the journal names a program folder.
        if (!content.program.empty()) {
            const auto plane =
                keptPlaneFolder(gameFolder_ / native::pathFromText(content.program), content.plane);
            if (plane) {
                parts_.emplace(*plane);
            }
        }
        RecoveredJournal journal;
        journal.subject = theInstallation(content.skin);
        if (!content.entries.empty() || content.skin) {
            journal.rolledBack =
                theChange(content) +
                " was interrupted. The game folder has been put back as it was before.";
        }
        journal.parts = parts_ ? &*parts_ : nullptr;
        sized_ = content.sized;
        complete_ = content.complete;
        entries_ = content.entries;
        journal.record = {content.begun, std::move(content.entries), content.complete,
                          content.damaged || (!content.program.empty() && !parts_), content.sized};
        return journal;
    }

    std::string refusal() const override
    {
        const auto link = parts_ ? linkAmongKeptFiles(parts_->planeFolder()) : std::nullopt;
        if (!link) {
            return withoutItsStep();
        }
        return "\n" + *link +
               " is a link, which Paintloupe does not follow. Every file has been left where it "
               "is.";
    }

    std::string partsNotApplied(const Failure& failed) const override
    {
        // Needs parts_ to be set: there is no check before the dereference.
        return "The kept files in " + native::textFromPath(parts_->planeFolder()) +
               " could not be updated: " + reasonOf(failed) +
               "\nPaintloupe will try again at its next start.";
    }

private:
    // A change that keeps what it replaces stages its plane's step before it
    // completes: a journal of ours that says it completed without naming
    // that step has lines that are not its own (a line end that a tool
    // wrote after a half-done change), and its kept files must stay.
    std::string withoutItsStep() const
    {
        const bool namesItsStep =
            std::any_of(entries_.begin(), entries_.end(), [](const JournalEntry& entry) {
                return entry.kind == JournalEntry::Kind::SetPart &&
                       entry.name.find(':') == std::string::npos &&
                       stepNumberOfName(entry.name).has_value();
            });
        if (!sized_ || !complete_ || !parts_ || namesItsStep) {
            return {};
        }
        return "\nIts record of the steps does not match the game folder:\nIt says that the "
               "installation had completed, but it names no step of the plane's history that "
               "keeps what it replaced.\nEvery file has been left where it is.";
    }

    fs::path gameFolder_;
    std::optional<KeptPlaneParts> parts_;
    bool sized_ = false;
    bool complete_ = false;
    std::vector<JournalEntry> entries_;
};

} // namespace

RecoveryOutcome recoverInterruptedInstallation(const fs::path& gameFolder)
{
    InstallationJournals journals(gameFolder);
    return recoverTransaction(gameFolder, journals, gameFolderWords);
}

RecoveryOutcome recoverInterruptedInstallationAt(std::string_view gameDir)
{
    const auto gameFolder = platform::resolveExisting(gameDir);
    if (!gameFolder) {
        // A game folder that does not resolve gives a default outcome, and no recovery is tried.
        return {};
    }
    return recoverInterruptedInstallation(*gameFolder);
}

} // namespace ptl
