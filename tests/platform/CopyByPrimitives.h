// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's file primitives composed into one copy: the source opened,
// its content written to a new temporary file and synced, that file renamed
// over the target in one step. A test of the primitives, not of the
// installation: what an installation does with its files is tested through
// installSelectedSkin in tests/install.
#pragma once

#include "platform/os/FileChanges.h"
#include "platform/os/NativeFiles.h"

#include <filesystem>
#include <memory>

namespace ptl::test {

// On a failure the temporary file is removed again.
inline MaybeFailure copyByPrimitives(const std::filesystem::path& source,
                                     const std::filesystem::path& temporary,
                                     const std::filesystem::path& target)
{
    std::unique_ptr<platform::native::ReadHandle> reader;
    if (MaybeFailure failed = platform::native::openForRead(source, reader)) {
        return failed;
    }
    std::unique_ptr<platform::native::WriteHandle> writer;
    if (MaybeFailure failed = platform::native::createNew(temporary, writer)) {
        return failed;
    }
    MaybeFailure failed = platform::copyContent(*reader, *writer);
    writer.reset();
    reader.reset();
    if (!failed) {
        failed = platform::native::replaceFile(temporary, target);
    }
    if (failed) {
        (void)platform::native::removeFile(temporary);
    }
    return failed;
}

} // namespace ptl::test
