// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace myfs {
inline bool exists(const std::filesystem::path&)
{
    return true;
}
} // namespace myfs

inline std::filesystem::file_time_type never{};
inline bool isFile(const std::filesystem::path& path)
{
    return myfs::exists(path) && std::filesystem::is_regular_file(path);
}
