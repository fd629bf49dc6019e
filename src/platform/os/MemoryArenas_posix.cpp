// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/MemoryArenas.h"

#include <cstdlib> // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ptl::platform {

void shareMemoryArenas()
{
#if defined(__GLIBC__)
    // Two pools: the window's thread keeps the main one, the others share
    // the second. Measured on GO over 2501 skins in a store of 33,600 files:
    // about 1.1 MiB less at the peak, the search no slower.
    mallopt(M_ARENA_MAX, 2);
    // Blocks of 128 KiB and more (a picture being decoded before it is
    // scaled to its cell, 192 KiB for a 1024-pixel photograph) come from the
    // system and go back to it when freed. By default the first such free
    // raises the limit above their size, and from then on they stay in the
    // pools: about 0.7 MiB more at GO's peak, the time the same.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace ptl::platform
