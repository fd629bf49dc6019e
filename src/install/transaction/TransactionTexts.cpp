// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/TransactionTexts.h"

#include "platform/os/NativeFiles.h"
#include "platform/os/ProtectedFolders.h"

namespace ptl {

namespace native = platform::native;

std::string TransactionTexts::cannotWrite(const Failure& failed) const
{
    return "The " + std::string(words_.folder) + " " + native::textFromPath(folder_) +
           " cannot be written: " + reasonOf(failed) + whatToDoAbout(failed);
}

std::string TransactionTexts::notReplaced(const std::string& name, const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(inTheFolder(name)) + " " + std::string(words_.whenHeld);
    }
    return inTheFolder(name) + " could not be replaced: " + failed.description +
           whatToDoAbout(failed);
}

std::string TransactionTexts::notDeleted(const std::string& name, const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(inTheFolder(name)) + " " + std::string(words_.whenHeld);
    }
    return inTheFolder(name) + " could not be deleted: " + failed.description +
           whatToDoAbout(failed);
}

std::string TransactionTexts::notRenamed(const std::string& name, const std::string& target,
                                         const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(inTheFolder(name)) + " " + std::string(words_.whenHeld);
    }
    return inTheFolder(name) + " could not be renamed " + target + ": " + failed.description +
           whatToDoAbout(failed);
}

std::string TransactionTexts::inTheFolder(const std::string& name) const
{
    return name + " in the " + std::string(words_.folder);
}

std::string TransactionTexts::readOnly(const std::string& name) const
{
    return inTheFolder(name) + " is read-only.";
}

std::string TransactionTexts::notAFile(const std::string& name) const
{
    return inTheFolder(name) + " is not a file.";
}

std::string TransactionTexts::notCopied(const std::string& label, const std::string& target,
                                        const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(label) + " Close the program that uses it and try again.";
    }
    return label + " could not be copied as " + target + ": " + failed.description;
}

std::string TransactionTexts::whatToDoAbout(const Failure& failed) const
{
    if (failed.number != failure::permissionDenied || failed.inUse) {
        return {};
    }
    std::string advice(1, '\n');
    advice += platform::writePermissionAdvice(folder_, platform::programFilesFolders());
    return advice;
}

} // namespace ptl
