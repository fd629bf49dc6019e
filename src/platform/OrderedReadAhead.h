// Work on many small files done ahead on a few threads and handed over in
// order: the reader threads compute work(i) for i = 0, 1, 2, ... in chunks
// of consecutive indexes, and the one consumer takes the results strictly in
// index order, exactly as a plain loop would have computed them. Only a
// bounded window of chunks is ever ahead of the consumer, and the results
// waiting in it hold at most about byteBudget bytes (the chunk the consumer
// waits for is always let through, so the budget never stalls it). Stopping
// (or destroying) the read-ahead ends the threads after the item each is on.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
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

// Reader threads for I/O-bound work: one per core, at least 4 (they wait on
// the disk more than they compute), at most 16.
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
          slots_(shape_.windowChunks)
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
        const std::size_t chunk = taken_ / shape_.chunk;
        const std::size_t within = taken_ % shape_.chunk;
        if (within == 0) {
            std::unique_lock lock(mutex_);
            Slot& slot = slots_[chunk % slots_.size()];
            chunkReady_.wait(lock, [&] { return slot.ready; });
            current_ = std::move(slot.results);
            slot.results = {};
            slot.ready = false;
            bytesWaiting_ -= slot.bytes;
            ++takenChunks_;
            lock.unlock();
            claimable_.notify_all();
        }
        ++taken_;
        return std::move(current_[within]);
    }

    // Ends the reader threads; nothing more may be taken.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        claimable_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

private:
    struct Slot {
        std::vector<Result> results;
        std::size_t bytes = 0;
        bool ready = false;
    };

    static ReadAheadShape normalised(ReadAheadShape shape)
    {
        shape.chunk = std::max<std::size_t>(shape.chunk, 1);
        shape.windowChunks = std::max<std::size_t>(shape.windowChunks, 1);
        return shape;
    }

    bool mayClaim() const
    {
        if (nextChunk_ >= chunkCount_ || nextChunk_ >= takenChunks_ + slots_.size()) {
            return false;
        }
        return bytesWaiting_ < shape_.byteBudget || nextChunk_ == takenChunks_;
    }

    void readChunks()
    {
        Scratch scratch;
        std::vector<Result> results;
        for (;;) {
            std::size_t chunk = 0;
            {
                std::unique_lock lock(mutex_);
                claimable_.wait(
                    lock, [&] { return stopping_ || nextChunk_ >= chunkCount_ || mayClaim(); });
                if (stopping_ || nextChunk_ >= chunkCount_) {
                    return;
                }
                chunk = nextChunk_++;
            }
            const std::size_t begin = chunk * shape_.chunk;
            const std::size_t end = std::min(count_, begin + shape_.chunk);
            results.clear();
            results.reserve(end - begin);
            std::size_t bytes = 0;
            for (std::size_t i = begin; i < end; ++i) {
                if (stopping_.load(std::memory_order_relaxed)) {
                    return;
                }
                results.push_back(work_(i, scratch));
                bytes += bytesOf_(results.back());
            }
            {
                std::lock_guard lock(mutex_);
                Slot& slot = slots_[chunk % slots_.size()];
                slot.results = std::move(results);
                slot.bytes = bytes;
                slot.ready = true;
                bytesWaiting_ += bytes;
            }
            chunkReady_.notify_one();
            results = {};
        }
    }

    const std::size_t count_;
    const ReadAheadShape shape_;
    Work work_;
    Weight bytesOf_;
    const std::size_t chunkCount_;

    std::mutex mutex_;
    std::condition_variable claimable_;  // readers wait for a chunk to claim
    std::condition_variable chunkReady_; // the consumer waits for its chunk
    std::vector<Slot> slots_;            // chunk c in slot c % window
    std::size_t nextChunk_ = 0;          // the next chunk to claim
    std::size_t takenChunks_ = 0;        // chunks handed to the consumer
    std::size_t bytesWaiting_ = 0;       // bytes in ready, untaken chunks
    // Set under the mutex; read without it between items.
    std::atomic<bool> stopping_{false};

    // The consumer's own.
    std::size_t taken_ = 0;
    std::vector<Result> current_;
    Scratch ownScratch_;

    std::vector<std::thread> threads_;
};

} // namespace ptl::platform
