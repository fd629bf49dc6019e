// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the next read of a folder's files come from the disk again, for the
// benchmarks that measure a cold cache (the first GO after the computer
// starts).
#pragma once

#include <filesystem>
#include <string>

namespace ptl::bench {

class PageCacheEviction {
public:
    // Tries once whether the whole page cache can be dropped (root, and a
    // kernel that lets this process write /proc/sys/vm/drop_caches).
    PageCacheEviction();

    // posix_fadvise(POSIX_FADV_DONTNEED) on every file under the folder,
    // then the whole page cache dropped where that is allowed.
    void evict(const std::filesystem::path& folder) const;

    // Says which of the two evict() does, for the benchmark's output.
    const std::string& method() const { return method_; }

private:
    bool dropWholeCache_ = false;
    std::string method_;
};

} // namespace ptl::bench
