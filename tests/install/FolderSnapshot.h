// SPDX-License-Identifier: GPL-3.0-or-later
// The whole content of a folder tree, names and bytes, so that a test can
// say exactly what an installation left behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>

namespace ptl::test {

// Relative path (with '/') -> content. Folders appear as "name/" with the
// content "<folder>"; a read-only file's content is preceded by "[read-only]".
using FolderSnapshot = std::map<std::string, std::string>;

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A kept set's manifest names the day of its change: compared as "<day>",
// so that runs on either side of midnight leave equal folders.
inline std::string withoutDays(std::string text)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 0; i + 10 <= text.size(); ++i) {
        if (digit(i) && digit(i + 1) && text[i + 2] == '-' && digit(i + 3) && digit(i + 4) &&
            text[i + 5] == '-' && digit(i + 6) && digit(i + 7) && digit(i + 8) && digit(i + 9)) {
            text.replace(i, 10, "<day>");
        }
    }
    return text;
}

inline FolderSnapshot snapshotOf(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    FolderSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory()) {
            snapshot[relative + "/"] = "<folder>";
            continue;
        }
        const auto perms = entry.status().permissions();
        const bool readOnly = (perms & fs::perms::owner_write) == fs::perms::none;
        std::string content = fileBytes(entry.path());
        if (entry.path().filename() == "manifest.txt") {
            content = withoutDays(std::move(content));
        }
        snapshot[relative] = (readOnly ? "[read-only]" : "") + content;
    }
    return snapshot;
}

// The same snapshot with every name upper-cased (ASCII): for files that a
// copy overwrote in place, whose letter case Windows may keep as it was.
inline FolderSnapshot withFoldedNames(const FolderSnapshot& snapshot)
{
    FolderSnapshot folded;
    for (const auto& [name, content] : snapshot) {
        std::string key = name;
        for (char& c : key) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        folded[key] = content;
    }
    return folded;
}

inline void makeReadOnly(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

} // namespace ptl::test
