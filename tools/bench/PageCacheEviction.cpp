// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageCacheEviction.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ptl::bench {
namespace {

constexpr const char* dropCaches = "/proc/sys/vm/drop_caches";

bool dropPageCache(std::string& why)
{
    ::sync();
    std::ofstream control(dropCaches);
    if (!control) {
        why = std::strerror(errno);
        return false;
    }
    control << "3\n"; // page cache, dentries and inodes
    // Without this flush the text could stay in the stream's buffer, and a refused write would go
    // unnoticed by the check below.
    control.flush();
    if (!control) {
        why = "the write was refused";
        return false;
    }
    return true;
}

void adviseDontNeed(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // A file that cannot be opened gets no advice; only the whole drop can still evict it.
    if (fd < 0) {
        return;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

PageCacheEviction::PageCacheEviction()
{
    method_ = "posix_fadvise(POSIX_FADV_DONTNEED) on every file";
    if (::geteuid() != 0) {
        method_ += "; whole page cache not dropped (not root)";
        return;
    }
    std::string why;
    dropWholeCache_ = dropPageCache(why);
    method_ += dropWholeCache_
                   ? ", then the whole page cache dropped (drop_caches 3)"
                   : "; whole page cache not dropped: root, but " + std::string(dropCaches) +
                         " cannot be written here (" + why + ")";
}

void PageCacheEviction::evict(const std::filesystem::path& folder) const
{
    ::sync(); // dirty pages would stay cached
    std::error_code error;
    // A failed step ends the walk quietly, leaving later entries unadvised.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) || it->is_directory(error)) {
            adviseDontNeed(it->path());
        }
    }
    // The iterator yields only what lies below the folder, not the folder itself.
    adviseDontNeed(folder);
    if (dropWholeCache_) {
        std::string why;
        dropPageCache(why);
    }
}

} // namespace ptl::bench
