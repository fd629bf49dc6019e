// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/Failure.h"

namespace ptl {

std::string describeFailure(int number)
{
    switch (number) {
    case failure::invalidArgument:
        return "Invalid procedure call or argument";
    case failure::overflow:
        return "Overflow";
    case failure::subscriptOutOfRange:
        return "Subscript out of range";
    case failure::badFileName:
        return "Bad file name or number";
    case failure::fileNotFound:
        return "File not found";
    case failure::badFileMode:
        return "Bad file mode";
    case failure::fileAlreadyOpen:
        return "File already open";
    case failure::deviceIo:
        return "Device I/O error";
    case failure::fileAlreadyExists:
        return "File already exists";
    case failure::diskFull:
        return "Disk full";
    case failure::inputPastEnd:
        return "Input past end of file";
    case failure::tooManyFiles:
        return "Too many files";
    case failure::permissionDenied:
        return "Permission denied";
    case failure::pathFileAccess:
        return "Path/File access error";
    case failure::pathNotFound:
        return "Path not found";
    case failure::printerError:
        return "Printer error";
    // Any number without a case, 0 included, gets this text, so a description is never empty.
    default:
        return "Application-defined or object-defined error";
    }
}

Failure makeFailure(int number)
{
    return Failure{number, describeFailure(number)};
}

Failure makeInUseFailure()
{
    // Number and description stay those of a plain refusal (70, "Permission denied"); only the
    // flag tells the two apart, also for operator==.
    Failure held = makeFailure(failure::permissionDenied);
    held.inUse = true;
    return held;
}

std::string reasonOf(const Failure& failure)
{
    // The flag outranks the description, which would say only "Permission denied" for a held file.
    return failure.inUse ? "in use by another program" : failure.description;
}

std::string inUseSentence(std::string_view subject)
{
    return std::string(subject) + " is in use by another program.";
}

} // namespace ptl
