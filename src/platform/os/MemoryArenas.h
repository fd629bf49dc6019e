// SPDX-License-Identifier: GPL-3.0-or-later
// How many memory pools the threads of the process allocate from.
#pragma once

namespace ptl::platform {

// Lets the threads share a few pools instead of one each: a pool that a
// short-lived thread (a reader of the search, a decoder of the gallery) made
// stays with the process, about half a MiB apiece. Called once, first thing
// in the program, before any thread starts. Nothing where the system's
// allocator keeps no pools per thread.
void shareMemoryArenas();

} // namespace ptl::platform
