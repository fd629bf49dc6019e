// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempFolder.h"

#include "platform/os/NativeFiles.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ptl::test {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // Shared by all folders of the process, so names differ even if the random number repeats.
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "paintloupe-test-" << device() << '-' << counter++;
        fs::path candidate = fs::temp_directory_path() / name.str();
        std::error_code error;
        // True only if this call made the folder. One that already exists gives false and leads to
        // another attempt, so no folder is shared.
        if (fs::create_directory(candidate, error)) {
            // Resolves symbolic links, so tests can compare it with resolved paths.
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // Give write permission back so that read-only fixtures can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Done before the iterator moves on, so a folder that denied access can be entered in the
        // next step.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
}

std::string TempFolder::text() const
{
    return platform::native::textFromPath(path_);
}

fs::path TempFolder::write(std::string_view relative, std::string_view content) const
{
    fs::path target = path_ / platform::native::pathFromText(relative);
    fs::create_directories(target.parent_path());
    // Binary mode keeps CR LF and bare LF exactly as given.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Also catches a failed open, which leaves the stream in its failed state.
    if (!out) {
        throw std::runtime_error("cannot write test file " + target.string());
    }
    return target;
}

fs::path TempFolder::makeFolder(std::string_view relative) const
{
    fs::path target = path_ / platform::native::pathFromText(relative);
    fs::create_directories(target);
    return target;
}

std::string TempFolder::read(std::string_view relative) const
{
    std::ifstream in(path_ / platform::native::pathFromText(relative), std::ios::binary);
    std::ostringstream content;
    // A missing file and an empty one both end as "", so this cannot show that a file exists.
    content << in.rdbuf();
    return content.str();
}

bool runningAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace ptl::test
