// Changes to the file system: deleting by pattern and copying into place.
// Paths resolve as PathResolution.h describes.
//
// A file without write permission counts as read-only, as Windows treats it:
// deleting or replacing it fails, even for root, with 75 "Path/File access
// error".
#pragma once

#include "platform/Failure.h"
#include "platform/NativeFiles.h"

#include <string_view>

namespace ptl::platform {

// Deletes every plain file of the folder that matches the pattern
// (pathPattern = folder text + pattern). Goes on after a file that cannot be
// deleted; reports 53 when nothing matched, otherwise the first failure.
MaybeFailure deleteMatching(std::string_view pathPattern);

// Copies sourcePath to targetFolder\targetName, replacing a file of that name
// whatever its letter case; the result carries targetName's letter case.
// targetName is one path component (52 when it holds a separator of this
// platform, or is "." or ".."). The content is written to a hidden temporary
// file ".ptl-*.tmp" in the target folder, synced, and then put in place in
// one step, so the target is either the old or the new file; on failure the
// temporary file is removed. A read-only target or a folder of that name
// fails with 75 and stays as it was. The copy does not carry the source's
// permissions over, so a write-protected store file installs writable.
MaybeFailure copyReplacing(std::string_view sourcePath, std::string_view targetFolder,
                           std::string_view targetName);

// Copies what is left to read of source into target and finishes target
// (its content synced), for copies that put the file in place themselves.
MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target);

} // namespace ptl::platform
