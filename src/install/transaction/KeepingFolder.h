// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden folder inside a folder that a transaction on its files keeps
// its journal (Journal.h) in, with the files it replaced or deleted
// ("<n>-<name>", the same file under a second name or moved there) and the
// temporary files of its copies. Its name is the same for every
// transaction in a folder, so that a later start finds it.
#pragma once

#include <filesystem>
#include <string_view>

namespace ptl {

inline constexpr std::string_view keepingFolderName = ".paintloupe-undo";
inline constexpr std::string_view journalFileName = "journal.txt";
// The journal of a completed change takes this name before the keeping
// folder is cleared: a name that no cut of the file can take back.
inline constexpr std::string_view completedJournalName = "complete.txt";

std::filesystem::path keepingFolderIn(const std::filesystem::path& folder);

// The folder a transaction changes and its keeping folder, found once.
struct TransactionFolders {
    std::filesystem::path folder;
    std::filesystem::path keeping;

    static TransactionFolders of(std::filesystem::path folder);
    std::filesystem::path inKeeping(std::string_view name) const;
};

} // namespace ptl
