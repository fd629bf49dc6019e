// Work on many small files done ahead on a few threads and handed over in
// order: the reader threads compute work(i) for i = 0, 1, 2, ... in chunks
// of consecutive indexes, and the one consumer takes the results strictly in
// index order, exactly as a plain loop would have computed them.
//
// The consumer never depends on a reader that the system has put aside (a
// loaded machine): a chunk that no reader has claimed yet is computed by the
// consumer itself, and a reader that is late with the chunk it needs (longer
// than twice what a chunk takes the consumer) loses it: the consumer
// computes it again and what the reader brings later is dropped. While it
// waits it reads later chunks itself when reads are quick (a warm cache),
// and otherwise yields the processor. Claims and hand-overs
// are atomic operations, so no thread ever waits for a lock that a put-aside
// thread holds.
//
// Only a bounded window of chunks is ever ahead of the consumer, and the
// results waiting in it hold at most about byteBudget bytes (the chunk the
// consumer needs is always let through, so the budget never stalls it).
// Stopping (or destroying) the read-ahead ends the threads after the item
// each is on.
#pragma once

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
    int threads = 1;               // reader threads; 0 computes each item in take()
    std::size_t chunk = 16;        // consecutive indexes per claim
    std::size_t windowChunks = 64; // chunks claimed but not yet taken, at most
    std::size_t byteBudget = std::size_t{2} << 20;
};

// Reader threads: one per processor this process may use (more would only
// take turns on a warm cache), at least 2, at most 8.
int readAheadThreadCount();

// Result: what work() gives for one index. Scratch: state of one reader
// thread that its items reuse (an open file object, a buffer).
template <class Result, class Scratch> class OrderedReadAhead {
public:
    using Work = std::function<Result(std::size_t index, Scratch& scratch)>;
    using Weight = std::function<std::size_t(const Result&)>;

    OrderedReadAhead(std::size_t count, const ReadAheadShape& shape, Work work, Weight bytesOf)
        : count_(count), shape_(normalised(shape)), work_(std::move(work)),
          bytesOf_(std::move(bytesOf)), chunkCount_((count + shape_.chunk - 1) / shape_.chunk),
          slots_(std::make_unique<Slot[]>(shape_.windowChunks))
    {
        const std::size_t wanted = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(shape_.threads, 0)), chunkCount_);
        for (std::size_t t = 0; t < wanted; ++t) {
            try {
                threads_.emplace_back([this] { readChunks(); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: those started carry on
            }
        }
    }

    ~OrderedReadAhead() { stop(); }
    OrderedReadAhead(const OrderedReadAhead&) = delete;
    OrderedReadAhead& operator=(const OrderedReadAhead&) = delete;

    std::size_t count() const { return count_; }
    std::size_t taken() const { return taken_; }

    // The result of index taken(); call only while taken() < count().
    Result take()
    {
        if (threads_.empty()) {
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
        stopping_.store(true);
        wakeReaders(true);
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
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
        shape.chunk = std::max<std::size_t>(shape.chunk, 1);
        shape.windowChunks = std::max<std::size_t>(shape.windowChunks, 1);
        return shape;
    }

    Slot& slotOf(std::size_t chunk) { return slots_[chunk % shape_.windowChunks]; }

    enum class Claim { Got, Wait, Done };

    // Claims the next chunk if the window and the budget let it.
    Claim tryClaim(std::size_t& chunk)
    {
        std::size_t next = nextChunk_.load();
        for (;;) {
            if (next >= chunkCount_) {
                return Claim::Done;
            }
            const std::size_t taken = takenChunks_.load();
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
    }

    // Into current_: chunk c, the one after the last taken.
    void takeChunk(std::size_t c)
    {
        Slot& slot = slotOf(c);
        std::size_t unclaimed = c;
        if (nextChunk_.compare_exchange_strong(unclaimed, c + 1)) {
            handOver();
            computeOwnChunk(c, current_);
            return;
        }
        auto deadline = std::chrono::steady_clock::now() + patience();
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
            std::size_t later = 0;
            if (readsAreQuick() && tryClaim(later) == Claim::Got) {
                std::vector<Result> results;
                computeOwnChunk(later, results);
                deliver(later, std::move(results));
                continue;
            }
            if (now == word(c, Claimed) && std::chrono::steady_clock::now() > deadline) {
                std::uint64_t expected = now;
                if (slot.word.compare_exchange_strong(expected, word(c, Abandoned))) {
                    handOver();
                    computeOwnChunk(c, current_);
                    return;
                }
            }
            std::this_thread::yield();
        }
    }

    // Chunk taken: the window moves on by one.
    void handOver()
    {
        const bool wasOverBudget = bytesWaiting_.load() >= shape_.byteBudget;
        takenChunks_.fetch_add(1);
        wakeReaders(wasOverBudget);
    }

    // The consumer's chunks are timed: a reader should take about as long.
    void computeOwnChunk(std::size_t chunk, std::vector<Result>& results)
    {
        const auto start = std::chrono::steady_clock::now();
        computeChunk(chunk, ownScratch_, results);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        ownChunkTime_ = ownChunks_ == 0 ? took : (ownChunkTime_ * 3 + took) / 4;
        ++ownChunks_;
    }

    // How long the consumer waits for a chunk's reader before it reads the
    // chunk itself: twice what a chunk takes here (a warm disk: tens of
    // microseconds; a cold one: milliseconds), and a little at the least.
    std::chrono::microseconds patience() const
    {
        constexpr std::chrono::microseconds least{50};
        constexpr std::chrono::microseconds unknown{1000};
        return ownChunks_ == 0 ? unknown : std::max(least, 2 * ownChunkTime_);
    }

    // Whether chunks come from the page cache rather than from the disk: the
    // consumer then reads later chunks itself while it waits, adding one
    // more reader where they compete for the processors. On a cold disk
    // it would hold up the hand-over of the many chunks the readers bring
    // meanwhile.
    bool readsAreQuick() const
    {
        constexpr std::chrono::microseconds quick{1000};
        return ownChunks_ > 0 && ownChunkTime_ < quick;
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

    void sleepUntilTheWindowMoves()
    {
        std::unique_lock lock(sleepMutex_);
        const std::size_t taken = takenChunks_.load();
        sleepers_.fetch_add(1);
        // Timed as well: a wake-up between the claim that failed and this
        // wait would otherwise be missed.
        windowMoved_.wait_for(lock, std::chrono::milliseconds(1),
                              [&] { return stopping_.load() || takenChunks_.load() != taken; });
        sleepers_.fetch_sub(1);
    }

    void readChunks()
    {
        Scratch scratch;
        std::vector<Result> results;
        while (!stopping_.load()) {
            std::size_t chunk = 0;
            switch (tryClaim(chunk)) {
            case Claim::Done:
                return;
            case Claim::Wait:
                sleepUntilTheWindowMoves();
                continue;
            case Claim::Got:
                break;
            }
            if (!computeChunk(chunk, scratch, results)) {
                return;
            }
            deliver(chunk, std::move(results));
            results = {};
        }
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

    // The consumer's own.
    std::size_t taken_ = 0;
    std::vector<Result> current_;
    Scratch ownScratch_;
    std::chrono::microseconds ownChunkTime_{0};
    std::size_t ownChunks_ = 0;

    std::vector<std::thread> threads_;
};

} // namespace ptl::platform
