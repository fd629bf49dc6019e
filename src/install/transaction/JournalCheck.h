// SPDX-License-Identifier: GPL-3.0-or-later
// The folder checked against a journal that records sizes (Journal.h)
// before the recovery acts on it. A checksum tells a damaged journal from a
// whole one; only the folder tells whether its lines are those of the
// transaction whose traces lie there. Every file the journal says was kept
// or made must be where it says, with the size it wrote: in the keeping
// folder once kept, in the folder until then or once put back; a made file,
// where it stands, with the bytes written into it or those put back over it.
// A journal that says it completed must have taken every step it names but
// those of the copies it says failed.
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/KeepingFolder.h"
#include "install/transaction/TransactionWords.h"

#include <string>

namespace ptl {

// What the folder does not bear out, a line each ("\n..."); empty when it
// matches or the journal records no sizes. completed: the journal says so;
// clearing: its keeping folder may be partly cleared already (the journal
// took its completed name), so kept files may have gone.
std::string sizesNotBorneOut(const TransactionFolders& folders, TransactionWords words,
                             const JournalRecord& record, bool completed, bool clearing);

} // namespace ptl
