// SPDX-License-Identifier: GPL-3.0-or-later
// A real temporary folder for file tests, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a text in the program's own notation.
    std::string text() const;

    // Writes a file (creating folders on the way) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;
    std::filesystem::path makeFolder(std::string_view relative) const;
    // The content of a file, or "" when it cannot be read.
    std::string read(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

// True when the tests run as root (or on Windows as an administrator is not
// detectable): real-permission cases are skipped then.
bool runningAsRoot();

} // namespace ptl::test
