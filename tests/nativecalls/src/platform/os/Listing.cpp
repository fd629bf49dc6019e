// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

namespace fs = std::filesystem;

// The native layer may call the standard library.
bool anyEntry(const fs::path& folder)
{
    return fs::directory_iterator(folder) != fs::directory_iterator();
}
