// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the journal (Journal.h) of the transaction running in this
// process. The file is held while the writer lives and let go (it stays on
// the disk) when the writer goes.
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/KeepingFolder.h"
#include "platform/os/NativeFiles.h"
#include "platform/text/Failure.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ptl {

class JournalWriter {
public:
    explicit JournalWriter(TransactionFolders folders) : folders_(std::move(folders)) {}

    // Makes the journal in the keeping folder, which is there by then, with
    // its first lines.
    MaybeFailure begin(const std::vector<std::string>& headerTexts);
    // Adds the entries in one write that is on the disk when this returns.
    // After a failed addition every later one fails too, so that the file
    // never holds a line glued to a half-written one.
    MaybeFailure record(const std::vector<JournalEntry>& entries);

private:
    TransactionFolders folders_;
    std::unique_ptr<platform::native::JournalHandle> handle_;
    JournalLines lines_;
    MaybeFailure broken_; // the failure that broke the file, for every later addition
};

} // namespace ptl
