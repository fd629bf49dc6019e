// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences in which a transaction tells the player why a step did not
// go through, in the words the layer that runs it gave (TransactionWords.h):
// the file in the folder and the platform's reason, and after a refusal by
// the folder's permissions what to do about it.
#pragma once

#include "install/transaction/TransactionWords.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <string>

namespace ptl {

class TransactionTexts {
public:
    TransactionTexts(TransactionWords words, std::filesystem::path folder)
        : words_(words), folder_(std::move(folder))
    {
    }

    // "The <folder> <path> cannot be written: <reason>"
    std::string cannotWrite(const Failure& failed) const;
    // "<name> in the <folder> could not be replaced: ..." or, for a file
    // that another program holds, what to do about it.
    std::string notReplaced(const std::string& name, const Failure& failed) const;
    // The same for a file that could not be deleted.
    std::string notDeleted(const std::string& name, const Failure& failed) const;
    // The same for a file that could not be renamed target ("... could not
    // be renamed <target>: ...").
    std::string notRenamed(const std::string& name, const std::string& target,
                           const Failure& failed) const;
    // "<name> in the <folder>"
    std::string inTheFolder(const std::string& name) const;
    // "<name> in the <folder> is read-only."
    std::string readOnly(const std::string& name) const;
    // "<name> in the <folder> is not a file."
    std::string notAFile(const std::string& name) const;
    // A copy from the store (label) that failed.
    std::string notCopied(const std::string& label, const std::string& target,
                          const Failure& failed) const;

private:
    // After a refusal by the folder's permissions: what to do, as a
    // sentence of its own; nothing after other failures.
    std::string whatToDoAbout(const Failure& failed) const;

    TransactionWords words_;
    std::filesystem::path folder_;
};

} // namespace ptl
