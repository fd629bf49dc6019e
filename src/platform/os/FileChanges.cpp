// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/FileChanges.h"

#include <vector>

namespace ptl::platform {

MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target)
{
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (MaybeFailure failed = source.read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            return target.finish();
        }
        if (MaybeFailure failed = target.write(buffer.data(), got)) {
            return failed;
        }
    }
}

} // namespace ptl::platform
