// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCutSweep.h"

#include "FolderSnapshot.h"
#include "SweepScenarios.h"
#include "install/InstallRecovery.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace ptl::test::powercut {
namespace {

namespace fs = std::filesystem;
using sweep::removeRun;

// What differs between two snapshots, for a failure report.
std::string differences(const FolderSnapshot& now, const FolderSnapshot& expected)
{
    std::string text;
    for (const auto& [name, content] : now) {
        const auto found = expected.find(name);
        if (found == expected.end()) {
            text += "  extra " + name + "\n";
        } else if (found->second != content) {
            text += "  changed " + name + " (" + std::to_string(content.size()) + " bytes)\n";
        }
    }
    for (const auto& [name, content] : expected) {
        if (!now.contains(name)) {
            text += "  missing " + name + "\n";
        }
    }
    return text;
}

// Where the states are written: a folder in memory where the system has one
// (/dev/shm; under wine the same folder is Z:\dev\shm), so that the
// recovery's flushes cost nothing; what a cut keeps is the model's to say,
// not the disk's.
class Scratch {
public:
    explicit Scratch(const TempFolder& fallback)
    {
        std::error_code error;
        const fs::path memory = onWindows() ? "Z:/dev/shm" : "/dev/shm";
        if (fs::is_directory(memory, error)) {
            for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
                const fs::path candidate =
                    memory / ("paintloupe-power-cut-" + std::to_string(std::random_device()()));
                if (fs::create_directory(candidate, error)) {
                    path_ = candidate;
                    owned_ = true;
                }
            }
        }
        if (path_.empty()) {
            path_ = fallback.path() / "scratch";
        }
    }
    ~Scratch()
    {
        if (owned_) {
            removeRun(path_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool owned_ = false;
};

struct Outcomes {
    FolderSnapshot before;
    FolderSnapshot after;
};

// Writes the state, runs the start-up recovery on it and tells whether the
// game folder is as before or as after; a failure names the state.
class StateCheck {
public:
    StateCheck(const Outcomes& outcomes, fs::path root)
        : outcomes_(outcomes), root_(std::move(root))
    {
    }

    bool operator()(const std::string& what, const Tree& tree, const std::vector<Change>& changes)
    {
        removeRun(root_);
        tree.write(root_, changes);
        (void)recoverInterruptedInstallation(root_ / "EAW");
        const FolderSnapshot now = snapshotOf(root_ / "EAW");
        if (now == outcomes_.before) {
            ++endedBefore;
            return true;
        }
        if (now == outcomes_.after) {
            ++endedAfter;
            return true;
        }
        ADD_FAILURE() << "neither as before nor as after once recovered: " << what
                      << "\nagainst before:\n"
                      << differences(now, outcomes_.before) << "against after:\n"
                      << differences(now, outcomes_.after);
        return false;
    }

    std::size_t endedBefore = 0;
    std::size_t endedAfter = 0;

private:
    const Outcomes& outcomes_;
    fs::path root_;
};

// The changes that running `job` (or the recovery) makes below root.
std::vector<Change> recorded(const fs::path& root, const std::function<void()>& job)
{
    Recording recording(root);
    job();
    EXPECT_FALSE(recording.strayed) << "a change outside " << root;
    return std::move(recording.changes);
}

void replay(const TempFolder& root, const fs::path& reference, const std::function<void()>& job,
            bool jobChanges,
            const std::function<bool(std::size_t cut, std::size_t changes)>& recoveryAt,
            ReplayCounts& counts)
{
    const fs::path game = reference / "EAW";
    const Tree beforeTree = Tree::load(reference);
    Outcomes outcomes;
    outcomes.before = snapshotOf(game);
    const std::vector<Change> changes = recorded(reference, job);
    outcomes.after = snapshotOf(game);
    counts.changes = changes.size();
    ASSERT_EQ(outcomes.after != outcomes.before, jobChanges);

    // Replayed whole, the recording gives the folder the job left: nothing
    // the job changed escaped it.
    std::string modelFault;
    const Tree replayed = replayAll(beforeTree, changes, modelFault);
    ASSERT_EQ(modelFault, "");
    const fs::path replayedRoot = root.path() / ("replayed-" + reference.filename().string());
    replayed.write(replayedRoot, changes);
    ASSERT_EQ(snapshotOf(replayedRoot / "EAW"), outcomes.after);

    const Scratch scratch(root);
    StateCheck check(outcomes, scratch.path() / "state");
    struct Base {
        std::string what;
        Tree tree;
    };
    std::vector<Base> recoveryBases;
    counts.job = forEachCrashState(
        beforeTree, changes,
        [&](const CrashState& state, const Tree& tree) {
            if (state.lost.empty() && state.partWrite < 0 &&
                recoveryAt(state.cut, changes.size())) {
                recoveryBases.push_back({state.describe(changes), tree});
            }
            return check(state.describe(changes), tree, changes);
        },
        modelFault, onWindows());
    ASSERT_EQ(modelFault, "");

    for (std::size_t i = 0; i < recoveryBases.size() && !::testing::Test::HasFailure(); ++i) {
        const Base& base = recoveryBases[i];
        const fs::path at = scratch.path() / ("recovery-" + std::to_string(i));
        base.tree.write(at, changes);
        const Tree cutTree = Tree::load(at);
        const std::vector<Change> recovery =
            recorded(at, [&] { (void)recoverInterruptedInstallation(at / "EAW"); });
        if (recovery.empty()) {
            removeRun(at);
            continue;
        }
        ++counts.recoveries;
        const SweepCounts more = forEachCrashState(
            cutTree, recovery,
            [&](const CrashState& state, const Tree& tree) {
                return check(base.what + "; then the recovery's " + state.describe(recovery), tree,
                             recovery);
            },
            modelFault, onWindows());
        ASSERT_EQ(modelFault, "");
        counts.recovery.cuts += more.cuts;
        counts.recovery.states += more.states;
        counts.recovery.distinct += more.distinct;
        removeRun(at);
    }
    counts.endedBefore = check.endedBefore;
    counts.endedAfter = check.endedAfter;
}

} // namespace

ReplayCounts
replayPowerCuts(const TempFolder& root, const fs::path& reference, const std::function<void()>& job,
                bool jobChanges,
                const std::function<bool(std::size_t cut, std::size_t changes)>& recoveryAt)
{
    ReplayCounts counts;
    replay(root, reference, job, jobChanges, recoveryAt, counts);
    return counts;
}

} // namespace ptl::test::powercut
