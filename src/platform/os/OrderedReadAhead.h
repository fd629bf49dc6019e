// SPDX-License-Identifier: GPL-3.0-or-later
// Work on many small files done ahead on a few threads and handed over in
// order: the reader threads compute work(i) for i = 0, 1, 2, ... in chunks
// of consecutive indexes, and the one consumer takes the results strictly in
// index order, exactly as a plain loop would have computed them.
//
// How many readers work follows what the reads need, not the processors:
// while chunks come quickly (files in the page cache, where more readers
// would only contend for the processors and the kernel's file table) only a
// few readers run; a chunk that takes long (reads waiting on the disk)
// starts one more reader, up to the most, so that a cold disk gets many
// reads at once.
//
// The consumer never depends on a reader that the system has put aside (a
// loaded machine): a chunk that no reader has claimed yet is computed by the
// consumer itself, and a reader that is late with the chunk it needs (longer
// than twice what a chunk takes the readers) loses it: the consumer computes
// it again and what the reader brings later is dropped. Claims and
// hand-overs are atomic operations, so no thread ever waits for a lock that a
// put-aside thread holds; a thread that has nothing to do sleeps on a
// condition variable until another wakes it, and never spins.
//
// Only a bounded window of chunks is ever ahead of the consumer, and the
// results waiting in it hold at most about byteBudget bytes (the chunk the
// consumer needs is always let through, so the budget never stalls it).
// Stopping (or destroying) the read-ahead ends the threads after the item
// each is on.
#pragma once

#include "platform/os/Processors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ptl::platform {

struct ReadAheadShape {
    int threads = 1;               // reader threads at most; 0 computes each item in take()
    std::size_t chunk = 16;        // consecutive indexes per claim
    std::size_t windowChunks = 64; // chunks claimed but not yet taken, at most
    std::size_t byteBudget = std::size_t{2} << 20;
    // Readers while chunks come quickly; a slow chunk starts one more, up to
    // `threads`. 0: all `threads` from the start.
    int quickThreads = 0;
    // A chunk that takes longer than this waited on the disk.
    std::chrono::microseconds slowChunk{2000};
    // Each reader opens and closes its files in a file table of its own
    // (useOwnFileTable, Processors.h), so that the readers and the consumer
    // do not queue on one table's lock for every open and close. Only for
    // work that opens files by name, or relative to descriptors opened
    // before the read-ahead starts.
    bool ownFileTables = false;
};

// Readers that a cold disk needs to be kept busy, whatever the processors.
int readAheadThreadCount();
// Readers while the reads come from the page cache: with the consumer about
// as many as the kernel serves opens in parallel without contention (more
// where each reader has a file table of its own), and no more than the
// processors this process may use.
int quickReadAheadThreadCount();

// Result: what work() gives for one index. Scratch: state of one reader
// thread that its items reuse (an open file object, a buffer).
template <class Result, class Scratch> class OrderedReadAhead {
public:
    using Work = std::function<Result(std::size_t index, Scratch& scratch)>;
    using Weight = std::function<std::size_t(const Result&)>;

    OrderedReadAhead(std::size_t count, const ReadAheadShape& shape, Work work, Weight bytesOf)
        : count_(count), shape_(normalised(shape)), work_(std::move(work)),
          bytesOf_(std::move(bytesOf)), chunkCount_((count + shape_.chunk - 1) / shape_.chunk),
          slots_(std::make_unique<Slot[]>(shape_.windowChunks)),
          mostThreads_(std::min<std::size_t>(static_cast<std::size_t>(shape_.threads), chunkCount_))
    {
        const std::size_t first = std::min<std::size_t>(
            mostThreads_, static_cast<std::size_t>(shape_.quickThreads > 0 ? shape_.quickThreads
                                                                           : shape_.threads));
        for (std::size_t t = 0; t < first && startReader(); ++t) {
            anyReader_ = true;
        }
    }

    ~OrderedReadAhead() { stop(); }
    OrderedReadAhead(const OrderedReadAhead&) = delete;
    OrderedReadAhead& operator=(const OrderedReadAhead&) = delete;

    std::size_t count() const { return count_; }
    std::size_t taken() const { return taken_; }
    // Reader threads started so far.
    std::size_t readersStarted() const
    {
        std::lock_guard lock(threadsMutex_);
        return threads_.size();
    }

    // The result of index taken(); call only while taken() < count().
    Result take()
    {
        if (!anyReader_) {
            return work_(taken_++, ownScratch_);
        }
        const std::size_t within = taken_ % shape_.chunk;
        if (within == 0) {
            takeChunk(taken_ / shape_.chunk);
        }
        ++taken_;
        return std::move(current_[within]);
    }

    // Ends the reader threads; nothing more may be taken.
    void stop()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(threadsMutex_);
            stopping_.store(true);
            threads.swap(threads_);
        }
        wakeReaders(true);
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    // A slot's word: the chunk it stands for, shifted, and its state.
    enum State : std::uint64_t { Free = 0, Claimed = 1, Delivering = 2, Ready = 3, Abandoned = 4 };
    static constexpr int stateBits = 3;
    static std::uint64_t word(std::size_t chunk, State state)
    {
        return (static_cast<std::uint64_t>(chunk) << stateBits) | state;
    }

    struct Slot {
        std::atomic<std::uint64_t> word{0};
        std::vector<Result> results; // written by whoever moved it to Delivering
        std::size_t bytes = 0;
    };

    static ReadAheadShape normalised(ReadAheadShape shape)
    {
        shape.threads = std::max(shape.threads, 0);
        shape.chunk = std::max<std::size_t>(shape.chunk, 1);
        shape.windowChunks = std::max<std::size_t>(shape.windowChunks, 1);
        return shape;
    }

    Slot& slotOf(std::size_t chunk) { return slots_[chunk % shape_.windowChunks]; }

    // One more reader, unless stopping or at the most; false when none started.
    bool startReader()
    {
        std::lock_guard lock(threadsMutex_);
        if (stopping_.load() || threads_.size() >= mostThreads_) {
            return false;
        }
        try {
            threads_.emplace_back([this] { readChunks(); });
        } catch (const std::system_error&) {
            return false; // no more threads to be had: those started carry on
        }
        return true;
    }

    enum class Claim { Got, Wait, Done };

    // Claims the next chunk if the window and the budget let it; `taken` is
    // the consumer's progress seen, for a reader that must wait for it.
    Claim tryClaim(std::size_t& chunk, std::size_t& taken)
    {
        std::size_t next = nextChunk_.load();
        for (;;) {
            if (next >= chunkCount_) {
                return Claim::Done;
            }
            taken = takenChunks_.load();
            if (next >= taken + shape_.windowChunks ||
                (next != taken && bytesWaiting_.load() >= shape_.byteBudget)) {
                return Claim::Wait;
            }
            if (nextChunk_.compare_exchange_weak(next, next + 1)) {
                // Chunk next - window was taken: its slot is free for this one.
                slotOf(next).word.store(word(next, Claimed));
                chunk = next;
                return Claim::Got;
            }
        }
    }

    // Into its slot, unless the consumer has read it itself meanwhile.
    void deliver(std::size_t chunk, std::vector<Result>&& results)
    {
        Slot& slot = slotOf(chunk);
        std::uint64_t expected = word(chunk, Claimed);
        if (!slot.word.compare_exchange_strong(expected, word(chunk, Delivering))) {
            return;
        }
        std::size_t bytes = 0;
        for (const Result& result : results) {
            bytes += bytesOf_(result);
        }
        slot.results = std::move(results);
        slot.bytes = bytes;
        bytesWaiting_.fetch_add(bytes);
        slot.word.store(word(chunk, Ready));
        // The consumer announces the chunk it sleeps for before it looks at
        // the slot; of the two stores one sees the other's.
        if (awaited_.load() == chunk + 1) {
            std::lock_guard lock(readyMutex_);
            chunkReady_.notify_one();
        }
    }

    // Into current_: chunk c, the one after the last taken.
    void takeChunk(std::size_t c)
    {
        Slot& slot = slotOf(c);
        std::size_t unclaimed = c;
        if (nextChunk_.compare_exchange_strong(unclaimed, c + 1)) {
            handOver();
            computeChunk(c, ownScratch_, current_);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + patience();
        for (;;) {
            const std::uint64_t now = slot.word.load();
            if (now == word(c, Ready)) {
                current_ = std::move(slot.results);
                slot.results = {};
                bytesWaiting_.fetch_sub(slot.bytes);
                slot.word.store(word(c, Free));
                handOver();
                return;
            }
            // From the page cache the consumer reads later chunks itself
            // while it waits: one more reader, without a wake-up. From the
            // disk it would hold up the hand-over of what the readers bring.
            std::size_t later = 0;
            std::size_t seen = 0;
            if (readsAreQuick() && tryClaim(later, seen) == Claim::Got) {
                std::vector<Result> results;
                computeChunk(later, ownScratch_, results);
                deliver(later, std::move(results));
                continue;
            }
            if (now == word(c, Claimed) && std::chrono::steady_clock::now() >= deadline) {
                std::uint64_t expected = now;
                if (slot.word.compare_exchange_strong(expected, word(c, Abandoned))) {
                    handOver();
                    computeChunk(c, ownScratch_, current_);
                    return;
                }
                continue;
            }
            std::unique_lock lock(readyMutex_);
            awaited_.store(c + 1);
            if (slot.word.load() == word(c, Delivering)) {
                // Its reader is moving the results in and wakes this thread.
                chunkReady_.wait(lock, [&] { return slot.word.load() != word(c, Delivering); });
            } else {
                // Claimed: until its reader delivers, or the patience ends. A
                // claim not yet marked in the slot is looked at again shortly.
                const auto clock = std::chrono::steady_clock::now();
                const auto until = clock < deadline ? deadline : clock + leastPatience;
                chunkReady_.wait_until(lock, until, [&] {
                    const std::uint64_t state = slot.word.load();
                    return state == word(c, Ready) || state == word(c, Delivering);
                });
            }
            awaited_.store(0);
        }
    }

    // Chunk taken: the window moves on by one.
    void handOver()
    {
        const bool wasOverBudget = bytesWaiting_.load() >= shape_.byteBudget;
        takenChunks_.fetch_add(1);
        wakeReaders(wasOverBudget);
    }

    // How long the consumer waits for a chunk's reader before it reads the
    // chunk itself: twice what a chunk takes the readers (a warm disk: tens
    // of microseconds; a cold one: milliseconds), and a little at the least.
    static constexpr std::chrono::microseconds leastPatience{200};
    std::chrono::microseconds patience() const
    {
        constexpr std::chrono::microseconds unknown{20000};
        const std::int64_t chunk = chunkMicroseconds_.load(std::memory_order_relaxed);
        return chunk == 0 ? unknown : std::max(leastPatience, std::chrono::microseconds(2 * chunk));
    }

    bool readsAreQuick() const
    {
        const std::int64_t chunk = chunkMicroseconds_.load(std::memory_order_relaxed);
        return chunk > 0 && chunk < shape_.slowChunk.count() / 2;
    }

    // False when stopped before the chunk was complete.
    bool computeChunk(std::size_t chunk, Scratch& scratch, std::vector<Result>& results)
    {
        const std::size_t begin = chunk * shape_.chunk;
        const std::size_t end = std::min(count_, begin + shape_.chunk);
        results.clear();
        results.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            if (stopping_.load(std::memory_order_relaxed)) {
                return false;
            }
            results.push_back(work_(i, scratch));
        }
        return true;
    }

    // Readers that found the window full sleep until the consumer moves it.
    void wakeReaders(bool all)
    {
        if (sleepers_.load() == 0) {
            return;
        }
        std::lock_guard lock(sleepMutex_);
        if (all) {
            windowMoved_.notify_all();
        } else {
            windowMoved_.notify_one();
        }
    }

    // Until the consumer has taken more than `taken` chunks. A reader counts
    // itself asleep before it looks, and the consumer moves the window
    // before it counts the sleepers: one of the two sees the other.
    void sleepUntilTheWindowMoves(std::size_t taken)
    {
        std::unique_lock lock(sleepMutex_);
        sleepers_.fetch_add(1);
        windowMoved_.wait(lock, [&] { return stopping_.load() || takenChunks_.load() != taken; });
        sleepers_.fetch_sub(1);
    }

    void readChunks()
    {
        if (shape_.ownFileTables) {
            useOwnFileTable(); // where the system has none, the shared one serves
        }
        Scratch scratch;
        std::vector<Result> results;
        bool grown = false;
        while (!stopping_.load()) {
            std::size_t chunk = 0;
            std::size_t taken = 0;
            switch (tryClaim(chunk, taken)) {
            case Claim::Done:
                return;
            case Claim::Wait:
                sleepUntilTheWindowMoves(taken);
                continue;
            case Claim::Got:
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            const long waitsBefore = threadWaitsSoFar();
            if (!computeChunk(chunk, scratch, results)) {
                return;
            }
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            const std::size_t items = results.size();
            noteChunkTime(took);
            deliver(chunk, std::move(results));
            results = {};
            // Each reader starts at most one more: a cold disk grows the
            // readers in a few chunks' time. Slow by waiting for reads, that
            // is, not by being put aside on a busy machine, where more
            // readers would only take turns (where the system tells).
            if (!grown && took > shape_.slowChunk &&
                waitedForReads(waitsBefore, threadWaitsSoFar(), items)) {
                grown = true;
                startReader();
            }
        }
    }

    static bool waitedForReads(long waitsBefore, long waitsAfter, std::size_t items)
    {
        if (waitsBefore < 0 || waitsAfter < 0) {
            return true; // unknown: the time alone tells
        }
        const long least = std::max<long>(1, static_cast<long>(items / 4));
        return waitsAfter - waitsBefore >= least;
    }

    void noteChunkTime(std::chrono::microseconds took)
    {
        const std::int64_t before = chunkMicroseconds_.load(std::memory_order_relaxed);
        const std::int64_t now = before == 0 ? took.count() : (before * 3 + took.count()) / 4;
        chunkMicroseconds_.store(std::max<std::int64_t>(now, 1), std::memory_order_relaxed);
    }

    const std::size_t count_;
    const ReadAheadShape shape_;
    Work work_;
    Weight bytesOf_;
    const std::size_t chunkCount_;

    std::unique_ptr<Slot[]> slots_;            // chunk c in slot c % window
    std::atomic<std::size_t> nextChunk_{0};    // the next chunk to claim
    std::atomic<std::size_t> takenChunks_{0};  // chunks handed to the consumer
    std::atomic<std::size_t> bytesWaiting_{0}; // bytes in ready, untaken chunks
    std::atomic<bool> stopping_{false};
    std::atomic<int> sleepers_{0};
    std::mutex sleepMutex_;
    std::condition_variable windowMoved_;
    std::atomic<std::size_t> awaited_{0}; // chunk + 1 the consumer sleeps for, or 0
    std::mutex readyMutex_;
    std::condition_variable chunkReady_;
    // About what a chunk takes a reader, in microseconds (0: none yet).
    std::atomic<std::int64_t> chunkMicroseconds_{0};

    // The consumer's own.
    std::size_t taken_ = 0;
    std::vector<Result> current_;
    Scratch ownScratch_;

    const std::size_t mostThreads_;
    bool anyReader_ = false; // set by the constructor only
    mutable std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

} // namespace ptl::platform
