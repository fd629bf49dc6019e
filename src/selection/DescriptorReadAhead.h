// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptors 1.dat, 2.dat, ... of a skin store, probed in number order
// for the search and the scan. On a store with many descriptors the ones
// that the store's one listing holds are opened and evaluated ahead on
// reader threads, so a cold disk serves many reads at once; the caller still
// sees one outcome per number, strictly in number order, exactly as a plain
// loop gives them. A number that the listing does not hold is evaluated on
// the caller's thread as a missing descriptor (failure 53), without a
// system call. Destroying the probes ends the reader threads.
#pragma once

#include "platform/files/FolderIndex.h"
#include "platform/files/TextFile.h"
#include "platform/os/OrderedReadAhead.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ptl {

// How descriptors are read: the read-ahead's shape (shape.threads is the
// most threads it starts) and how many listed descriptors each thread must
// have to be worth starting (0: shape.threads whatever the count). With too
// few for one thread the probes run on the caller's thread. Tests compare
// other shapes with the plain loop.
struct DescriptorReading {
    platform::ReadAheadShape shape;
    std::size_t descriptorsPerThread = 0;

    // The threads to start for this many listed descriptors.
    int threadsFor(std::size_t listed) const;
};

// Up to 16 reader threads for a cold disk, a few while the descriptors come
// from the page cache (OrderedReadAhead.h), one per 128 listed descriptors
// at most (a thread costs about as much to start as reading that many warm
// descriptors), chunks of 16, a window of 4 chunks per thread, at most
// about 2 MiB of results waiting.
DescriptorReading descriptorReadingOfMachine();

// Every probe on the caller's thread, one after another.
DescriptorReading descriptorReadingInOrder();

enum class AfterMissingDescriptor {
    GoOn,     // the search of the current edition passes over a gap
    NoneRead, // the caller stops at the first gap: nothing past it is looked up
};

template <class Outcome> class DescriptorProbes {
public:
    // The outcome for descriptor `name` ("12.dat") once its open was tried:
    // `opened` is the open's failure, or none and `file` is open. Runs on a
    // reader thread; it must touch nothing but its arguments.
    using Evaluate = std::function<Outcome(const std::string& name, const MaybeFailure& opened,
                                           platform::TextFile& file)>;
    // About how many bytes an outcome holds, for the read-ahead's budget.
    using Weight = std::function<std::size_t(const Outcome&)>;

    DescriptorProbes(const platform::FolderIndex& store, int lastNumber,
                     AfterMissingDescriptor afterMissing, const DescriptorReading& reading,
                     Evaluate evaluate, Weight weight)
        : store_(store), evaluate_(std::move(evaluate))
    {
        if (!store.exists() || !store.listed() || lastNumber < 1) {
            return; // opened by name, one after another, as the index answers
        }
        // Looked up here, on one thread: the index builds its lookup tables
        // at the first lookup.
        entries_.assign(static_cast<std::size_t>(lastNumber) + 1, nullptr);
        for (int n = 1; n <= lastNumber; ++n) {
            const platform::FolderIndex::Entry* entry = store.findEntry(descriptorName(n));
            entries_[static_cast<std::size_t>(n)] = entry;
            if (entry) {
                listed_.push_back(n);
            } else if (afterMissing == AfterMissingDescriptor::NoneRead) {
                lookedUpTo_ = n;
                break;
            }
            lookedUpTo_ = n;
        }
        platform::ReadAheadShape shape = reading.shape;
        shape.threads = reading.threadsFor(listed_.size());
        if (shape.threads < 1) {
            return; // looked up, opened on this thread
        }
        // Each reader opens its descriptors relative to the held folder from
        // a file table of its own: opens and closes on several threads of
        // one table queue on its lock (on the bench store about a tenth of
        // the warm search's processor time).
        store.holdFolderOpen();
        shape.ownFileTables = true;
        readAhead_ = std::make_unique<platform::OrderedReadAhead<Outcome, platform::TextFile>>(
            listed_.size(), shape,
            [this](std::size_t i, platform::TextFile& file) {
                const int n = listed_[i];
                return evaluateOpened(n, file.open(store_, *entries_[static_cast<std::size_t>(n)]),
                                      file);
            },
            std::move(weight));
    }

    // The outcome of the next number: 1.dat first, lastNumber.dat last.
    Outcome next()
    {
        const int n = ++current_;
        if (n <= lookedUpTo_) {
            const platform::FolderIndex::Entry* entry = entries_[static_cast<std::size_t>(n)];
            if (!entry) {
                return evaluate_(descriptorName(n), makeFailure(failure::fileNotFound), ownFile_);
            }
            if (readAhead_) {
                return readAhead_->take();
            }
            return evaluateOpened(n, ownFile_.open(store_, *entry), ownFile_);
        }
        return evaluateOpened(n, ownFile_.open(store_, descriptorName(n)), ownFile_);
    }

    static std::string descriptorName(int n) { return std::to_string(n) + ".dat"; }

private:
    Outcome evaluateOpened(int n, const MaybeFailure& opened, platform::TextFile& file) const
    {
        Outcome outcome = evaluate_(descriptorName(n), opened, file);
        file.close(); // at most one descriptor open per thread, none afterwards
        return outcome;
    }

    const platform::FolderIndex& store_;
    Evaluate evaluate_;
    std::vector<const platform::FolderIndex::Entry*> entries_; // by number
    std::vector<int> listed_;                                  // numbers with an entry
    int lookedUpTo_ = 0;
    int current_ = 0;
    platform::TextFile ownFile_;
    // Declared last: destroyed (threads joined) before what they read.
    std::unique_ptr<platform::OrderedReadAhead<Outcome, platform::TextFile>> readAhead_;
};

} // namespace ptl
