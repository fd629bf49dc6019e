// SPDX-License-Identifier: GPL-3.0-or-later
// How many processors this process may run on, and how a thread spends its time.
#pragma once

namespace ptl::platform {

// The processors the system lets this process use (fewer than the machine
// has when it is confined to some, as by taskset); at least 1.
int usableProcessorCount();

// How often the calling thread has so far given up the processor to wait
// (for a disk read, a lock), as opposed to being put aside for another
// thread; -1 where the system does not tell.
long threadWaitsSoFar();

// Gives the calling thread a file-descriptor table of its own, a copy of the
// process's at this moment, where the system allows: its opens and closes
// then never wait for other threads' on the table's lock, nor make theirs
// wait. A descriptor that another thread opens afterwards is not in the
// copy, and one it closes afterwards stays open in the copy until this
// thread ends. False where the table stays shared.
bool useOwnFileTable();
#ifdef __linux__
inline constexpr bool threadsCanOwnFileTables = true;
#else
inline constexpr bool threadsCanOwnFileTables = false;
#endif

} // namespace ptl::platform
