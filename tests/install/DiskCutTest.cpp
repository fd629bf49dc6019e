// SPDX-License-Identifier: GPL-3.0-or-later
// The power-cut promise on a real file system and a real block device: the
// game folder lives on an ext4 image mounted through a loop device. The job
// is killed after each of its changing operations, and at that moment the
// image is copied: the copy holds what the device had been given, and not
// what the kernel still kept in memory, which is what a power cut leaves.
// The copy is mounted in the same place (ext4 replays its journal), the
// start-up recovery runs on it, and the whole game folder must then be
// exactly as before or exactly as after. Needs root, loop devices and the
// ext4 tools; elsewhere it skips itself and says why.
#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "SweepScenarios.h"
#include "install/InstallRecovery.h"
#include "platform/os/FaultInjection.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using namespace sweep;

#ifndef _WIN32

// Runs a system tool to its end, its output discarded; true on status 0.
bool tool(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Commits everything written so far on the file system that holds `folder`.
void settle(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::syncfs(descriptor), 0);
    ::close(descriptor);
}

// An ext4 image of its own, mounted on a folder of the test's temporary
// folder. Only a journal commit (which every fsync of the program forces)
// writes to the device: the periodic one is put off for ten minutes.
class LoopDisk {
public:
    explicit LoopDisk(const TempFolder& root)
        : image_(root.path() / "disk.img"), cut_(root.path() / "cut.img"),
          mountPoint_(root.path() / "disk")
    {
        fs::create_directories(mountPoint_);
    }
    ~LoopDisk() { unmount(); }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    // Empty when the disk is mounted, else why it cannot be.
    std::string make()
    {
        if (::geteuid() != 0) {
            return "mounting a loop device needs root";
        }
        if (::access("/dev/loop-control", R_OK | W_OK) != 0) {
            return "this system has no loop devices (/dev/loop-control)";
        }
        {
            std::FILE* file = std::fopen(image_.c_str(), "wb");
            if (file == nullptr) {
                return "the image could not be made";
            }
            std::fclose(file);
        }
        fs::resize_file(image_, 16 * 1024 * 1024);
        if (!tool({"mkfs.ext4", "-q", "-F", image_.string()})) {
            return "mkfs.ext4 is missing or failed";
        }
        if (!mount(image_)) {
            return "the kernel refused to mount an ext4 image through a loop device";
        }
        return {};
    }

    const fs::path& folder() const { return mountPoint_; }

    // What a power cut now would leave: the device's bytes copied, the disk
    // unmounted, the copy mounted in its place.
    void cutPower()
    {
        fs::copy_file(image_, cut_, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(unmount());
        ASSERT_TRUE(mount(cut_));
    }

    // Back to the disk itself (what was cut is thrown away).
    void restore()
    {
        ASSERT_TRUE(unmount());
        ASSERT_TRUE(mount(image_));
    }

private:
    bool mount(const fs::path& image)
    {
        mounted_ = tool(
            {"mount", "-t", "ext4", "-o", "loop,commit=600", image.string(), mountPoint_.string()});
        return mounted_;
    }
    bool unmount()
    {
        if (mounted_) {
            mounted_ = !tool({"umount", mountPoint_.string()});
        }
        return !mounted_;
    }

    fs::path image_;
    fs::path cut_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

#endif

class DiskCuts : public testing::TestWithParam<const Scenario*> {};

TEST_P(DiskCuts, EveryKillPointOnARealDiskEndsAsBeforeOrAsAfterOnceRecovered)
{
#ifdef _WIN32
    GTEST_SKIP() << "loop devices are a Linux check";
#else
    const Scenario& scenario = *GetParam();
    TempFolder root;
    LoopDisk disk(root);
    if (const std::string why = disk.make(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string prefix = fs::relative(disk.folder(), root.path()).string() + "/";

    const fs::path referenceGame = prepareGame(scenario, root, prefix + "reference/EAW");
    const FolderSnapshot before = snapshotOf(referenceGame);
    platform::countOperationsFromHere();
    runJob(installJob(scenario, referenceGame));
    const std::size_t total = platform::changingOperationsSoFar();
    const FolderSnapshot after = snapshotOf(referenceGame);
    ASSERT_NE(after, before);
    ASSERT_GT(total, 20u);
    removeRun(referenceGame.parent_path());

    std::size_t endedBefore = 0;
    std::size_t endedAfter = 0;
    for (std::size_t k = 0; k < total; ++k) {
        SCOPED_TRACE("power cut after operation " + std::to_string(k));
        const fs::path game = prepareGame(scenario, root, prefix + "run/EAW");
        settle(game);
        ChildJob job = installJob(scenario, game);
        job.killAfter = k;
        ASSERT_EQ(runInChild(job), platform::killExitCode);
        disk.cutPower();

        (void)recoverInterruptedInstallation(game);
        const FolderSnapshot now = snapshotOf(game);
        if (now == before) {
            ++endedBefore;
        } else {
            ASSERT_EQ(now, after) << "neither as before nor as after";
            ++endedAfter;
        }
        disk.restore();
        removeRun(game.parent_path());
    }
    std::cout << "[ disk cuts ] " << scenario.name << ": " << total << " cuts, " << endedBefore
              << " ended as before, " << endedAfter << " as after" << std::endl;
    EXPECT_GT(endedAfter, 0u);
#endif
}

INSTANTIATE_TEST_SUITE_P(Scenario, DiskCuts, testing::Values(&scenarios[0], &scenarios[4]),
                         [](const testing::TestParamInfo<const Scenario*>& info) {
                             return scenarioTestName(*info.param);
                         });

} // namespace
} // namespace ptl::test
