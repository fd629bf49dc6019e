// SPDX-License-Identifier: GPL-3.0-or-later
// Copying file content for the copies that put a file in place themselves
// (the installation: a temporary file, then one rename over the target).
#pragma once

#include "platform/os/NativeFiles.h"
#include "platform/text/Failure.h"

namespace ptl::platform {

// Copies what is left to read of source into target and finishes target
// (its content synced).
MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target);

} // namespace ptl::platform
