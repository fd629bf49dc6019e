#include "install/InstallJournal.h"

#include "platform/NativeFiles.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <system_error>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

InstallJournal::InstallJournal(fs::path gameFolder) : gameFolder_(std::move(gameFolder)) {}

MaybeFailure InstallJournal::makeKeepingFolder()
{
    if (!keepingFolder_.empty()) {
        return std::nullopt;
    }
    // A fresh name each time, so that a folder left by an earlier failed
    // put-back is never mixed with this installation's files.
    std::random_device device;
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::error_code error;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const std::string name =
            ".paintloupe-undo-" + std::to_string((clock + device()) % 100000000ULL);
        const fs::path candidate = gameFolder_ / native::pathFromText(name);
        if (fs::create_directory(candidate, error)) {
            keepingFolder_ = candidate;
            return std::nullopt;
        }
        if (error) {
            return native::failureFromError(error);
        }
    }
    return makeFailure(failure::pathFileAccess);
}

MaybeFailure InstallJournal::keepAside(const fs::path& gameFile)
{
    if (auto failed = makeKeepingFolder()) {
        return failed;
    }
    fs::path target = keepingFolder_ / gameFile.filename();
    // Only letter-case twins of one name can meet here (case-sensitive file
    // systems); give the second its own sub-folder.
    for (int n = 2; fs::exists(fs::symlink_status(target)); ++n) {
        const fs::path sub = keepingFolder_ / std::to_string(n);
        std::error_code error;
        fs::create_directory(sub, error);
        target = sub / gameFile.filename();
    }
    if (auto failed = native::renameNoReplace(gameFile, target)) {
        return failed;
    }
    kept_.push_back({gameFile, target});
    return std::nullopt;
}

void InstallJournal::noteCreated(const fs::path& gameFile)
{
    created_.push_back(gameFile);
}

bool InstallJournal::created(const fs::path& gameFile) const
{
    return std::find(created_.begin(), created_.end(), gameFile) != created_.end();
}

void InstallJournal::forgetCreated(const fs::path& gameFile)
{
    std::erase(created_, gameFile);
}

std::vector<InstallJournal::Problem> InstallJournal::rollBack()
{
    std::vector<Problem> problems;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(*it, error))) {
            continue; // replaced by a later copy under another letter case
        }
        if (auto failed = native::removeFile(*it)) {
            problems.push_back({native::textFromName(it->filename()), failed->description});
        }
    }
    created_.clear();

    std::vector<Kept> stillKept;
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (auto failed = native::renameNoReplace(it->kept, it->original)) {
            problems.push_back(
                {native::textFromName(it->original.filename()), failed->description});
            stillKept.push_back(*it);
        }
    }
    kept_ = std::move(stillKept);

    if (kept_.empty() && !keepingFolder_.empty()) {
        std::error_code error;
        fs::remove_all(keepingFolder_, error); // only empty sub-folders remain
        keepingFolder_.clear();
    }
    return problems;
}

bool InstallJournal::discard()
{
    created_.clear();
    if (keepingFolder_.empty()) {
        return true;
    }
    for (const Kept& entry : kept_) {
        native::removeFile(entry.kept);
    }
    kept_.clear();
    std::error_code error;
    fs::remove_all(keepingFolder_, error);
    const bool gone = !fs::exists(fs::symlink_status(keepingFolder_, error));
    if (gone) {
        keepingFolder_.clear();
    }
    return gone;
}

} // namespace ptl
