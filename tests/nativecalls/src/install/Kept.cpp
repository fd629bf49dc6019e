// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

namespace fs = std::filesystem;

// fs::file_size(path) named in a comment is no call.
auto sizeOf(const fs::path& path)
{
    return std::filesystem::file_size(path);
}

bool writable(const fs::path& path, std::error_code& error)
{
    const fs::perms owner = fs::perms::owner_write;
    return (fs::status(path, error).permissions() & owner) != fs::perms::none;
}
