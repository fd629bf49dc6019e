// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/KeepingFolder.h"

#include "platform/os/NativeFiles.h"

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

fs::path keepingFolderIn(const fs::path& folder)
{
    return folder / native::pathFromText(keepingFolderName);
}

TransactionFolders TransactionFolders::of(fs::path folder)
{
    // Worked out before folder is moved from on the next line.
    fs::path keeping = keepingFolderIn(folder);
    return {std::move(folder), std::move(keeping)};
}

fs::path TransactionFolders::inKeeping(std::string_view name) const
{
    return keeping / native::pathFromText(name);
}

} // namespace ptl
