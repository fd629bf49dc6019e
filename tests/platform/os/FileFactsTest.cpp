// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes, free space, permissions and change times of entries whose paths
// pass the 260 characters of the old Windows limit, where the standard
// library's calls take the plain form of the path.
#include "platform/os/FileFacts.h"
#include "platform/os/NativeFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace ptl {
namespace {

namespace fs = std::filesystem;
namespace native = platform::native;
using namespace std::chrono_literals;

// Two folders of 120 characters under the temporary folder, made, written
// and removed through the native layer, which takes the long form.
class DeepFolder {
public:
    DeepFolder() : path_(root_.path() / std::string(120, 'a') / std::string(120, 'b'))
    {
        EXPECT_FALSE(native::makePrivateFolder(path_.parent_path()));
        EXPECT_FALSE(native::makePrivateFolder(path_));
    }
    ~DeepFolder()
    {
        for (const fs::path& file : files_) {
            (void)native::setPermissionBits(file, 0600);
            (void)native::removeFile(file);
        }
        (void)native::removeEmptyFolder(path_);
        (void)native::removeEmptyFolder(path_.parent_path());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const fs::path& path() const { return path_; }
    const fs::path& root() const { return root_.path(); }

    fs::path write(const std::string& name, const std::string& content)
    {
        const fs::path file = path_ / name;
        std::unique_ptr<native::WriteHandle> handle;
        EXPECT_FALSE(native::createNew(file, handle)) << name;
        if (handle) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
            EXPECT_FALSE(handle->write(bytes, content.size()));
            EXPECT_FALSE(handle->finish());
        }
        files_.push_back(file);
        return file;
    }

private:
    test::TempFolder root_;
    fs::path path_;
    std::vector<fs::path> files_;
};

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

TEST(FileFacts, FilesPastTheOldWindowsLimitTellTheirSizesAndTakeTheirModes)
{
    DeepFolder deep;
    ASSERT_GT(deep.path().native().size(), 260u);
    // Windows keeps only the read-only attribute, and tells x for programs.
    const struct {
        std::string name;
        std::string content;
        unsigned mode;
        unsigned toldOnPosix;
        unsigned toldOnWindows;
        bool readOnly;
    } cases[] = {
        {"P109E01.tpc", "ten bytes.", 0644, 0644, 0666, false},
        {"P109E.3dz", "", 0444, 0444, 0444, true},
        {"Load109E.dat", std::string(70000, 'x'), 0600, 0600, 0666, false},
        {"PtL31.exe", "MZ", 0555, 0555, 0555, true},
    };
    for (const auto& c : cases) {
        const fs::path file = deep.write(c.name, c.content);
        std::uintmax_t bytes = 1;
        EXPECT_FALSE(native::fileSize(file, bytes)) << c.name;
        EXPECT_EQ(bytes, c.content.size()) << c.name;
        EXPECT_FALSE(native::setPermissionBits(file, c.mode)) << c.name;
        EXPECT_EQ(native::isReadOnly(file), c.readOnly) << c.name;
        unsigned mode = 0;
        EXPECT_FALSE(native::permissionBits(file, mode)) << c.name;
        EXPECT_EQ(mode, windows ? c.toldOnWindows : c.toldOnPosix) << c.name;
    }
    // Written back, a mode of the owner's write turns read-only off again.
    const fs::path kept = deep.path() / "P109E.3dz";
    EXPECT_FALSE(native::setPermissionBits(kept, 0644));
    EXPECT_FALSE(native::isReadOnly(kept));
    std::uintmax_t bytes = 0;
    EXPECT_TRUE(native::fileSize(deep.path(), bytes)) << "a folder has no file size";
}

TEST(FileFacts, AFolderPastTheOldWindowsLimitTellsItsChangeTimeAndFreeSpace)
{
    const auto before = fs::file_time_type::clock::now();
    DeepFolder deep;
    const fs::path file = deep.write("P109E01.tpc", "tpc");
    const auto after = fs::file_time_type::clock::now();
    // File systems keep times to a few seconds at worst.
    for (const fs::path& entry : {deep.path(), file}) {
        fs::file_time_type written{};
        EXPECT_FALSE(native::lastWriteTime(entry, written));
        EXPECT_GE(written, before - 3s);
        EXPECT_LE(written, after + 3s);
    }
    // The deep folder lies on the volume of the temporary folder, which the
    // standard library measures through its short path; others write there
    // meanwhile.
    std::uintmax_t free = 0;
    EXPECT_FALSE(native::freeSpace(deep.path(), free));
    const std::uintmax_t measured = fs::space(deep.root()).available;
    const std::uintmax_t apart = free > measured ? free - measured : measured - free;
    EXPECT_GT(free, 0u);
    EXPECT_LT(apart, std::uintmax_t(1) << 30) << free << " bytes free, not " << measured;
}

// What cannot be there is named as missing, or as too long for the system.
TEST(FileFacts, MissingAndTooLongPathsFailAsSuch)
{
    DeepFolder deep;
    const Failure missing = makeFailure(failure::fileNotFound);
    const struct {
        fs::path path;
        Failure failed;
    } cases[] = {
        {deep.path() / "P109E01.tpc", missing},
        {deep.path() / std::string(256, 'n'), native::pathTooLong()},
    };
    for (const auto& c : cases) {
        const std::string shown = c.path.filename().string().substr(0, 20);
        std::uintmax_t bytes = 0;
        unsigned mode = 0;
        fs::file_time_type time{};
        EXPECT_EQ(native::fileSize(c.path, bytes), c.failed) << shown;
        EXPECT_EQ(native::permissionBits(c.path, mode), c.failed) << shown;
        EXPECT_EQ(native::setPermissionBits(c.path, 0644), c.failed) << shown;
        EXPECT_EQ(native::lastWriteTime(c.path, time), c.failed) << shown;
    }
    std::uintmax_t free = 0;
    EXPECT_TRUE(native::freeSpace(deep.path() / "missing", free));
}

} // namespace
} // namespace ptl
