// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

// A file for POSIX alone never meets the Windows limit.
std::filesystem::path program()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}
