// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/OrderedReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace ptl::platform {
namespace {

// A reader thread's state; counts the items that thread computed.
struct Tally {
    int items = 0;
};

struct Probe {
    std::size_t index;
    std::size_t takenWhenComputed; // how far the consumer was
};

// Items computed in uneven times, so that chunks finish out of order.
class Uneven {
public:
    explicit Uneven(const std::atomic<std::size_t>& taken) : taken_(taken) {}
    Probe operator()(std::size_t index, Tally& tally) const
    {
        ++tally.items;
        computed_.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds((index * 7919) % 97));
        return {index, taken_.load()};
    }
    std::size_t computed() const { return computed_.load(); }

private:
    const std::atomic<std::size_t>& taken_;
    mutable std::atomic<std::size_t> computed_{0};
};

TEST(OrderedReadAhead, HandsOverInIndexOrderAndStaysWithinItsWindow)
{
    struct Shape {
        ReadAheadShape shape;
        std::size_t itemBytes;
    };
    // The window bounds the chunks ahead; a tiny budget lets only the awaited
    // chunk through once results wait; zero threads compute in take().
    const Shape shapes[] = {
        {{.threads = 8, .chunk = 4, .windowChunks = 3, .byteBudget = 1 << 20}, 1},
        {{.threads = 8, .chunk = 2, .windowChunks = 50, .byteBudget = 10}, 5},
        {{.threads = 1, .chunk = 1, .windowChunks = 1, .byteBudget = 1}, 1},
        {{.threads = 0, .chunk = 16, .windowChunks = 4, .byteBudget = 1}, 1},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE("threads " + std::to_string(s.shape.threads) + ", chunk " +
                     std::to_string(s.shape.chunk));
        std::atomic<std::size_t> taken{0};
        auto work = std::make_shared<Uneven>(taken);
        const std::size_t count = 301;
        OrderedReadAhead<Probe, Tally> ahead(
            count, s.shape, [work](std::size_t i, Tally& tally) { return (*work)(i, tally); },
            [&](const Probe&) { return s.itemBytes; });
        // At most the window's chunks past the consumer's chunk; with a budget
        // of two chunks' results, at most about two more plus those in work.
        const std::size_t windowItems = s.shape.windowChunks * s.shape.chunk;
        const std::size_t budgetItems = (s.shape.byteBudget / s.itemBytes + s.shape.chunk) +
                                        static_cast<std::size_t>(s.shape.threads) * s.shape.chunk;
        const std::size_t ahead_most = std::min(windowItems, budgetItems) + s.shape.chunk;
        for (std::size_t i = 0; i < count; ++i) {
            const Probe probe = ahead.take();
            ASSERT_EQ(probe.index, i);
            EXPECT_LE(probe.index, probe.takenWhenComputed + ahead_most);
            taken.store(i + 1);
        }
        // A chunk whose reader was late is computed again by the consumer.
        EXPECT_GE(work->computed(), count);
    }
}

TEST(OrderedReadAhead, StoppingEndsTheThreadsWithoutComputingTheRest)
{
    std::atomic<std::size_t> taken{0};
    auto work = std::make_shared<Uneven>(taken);
    const ReadAheadShape shape{.threads = 6, .chunk = 5, .windowChunks = 4, .byteBudget = 1 << 20};
    {
        OrderedReadAhead<Probe, Tally> ahead(
            100000, shape, [work](std::size_t i, Tally& tally) { return (*work)(i, tally); },
            [](const Probe&) { return std::size_t{1}; });
        for (int i = 0; i < 12; ++i) {
            ASSERT_EQ(ahead.take().index, static_cast<std::size_t>(i));
        }
        ahead.stop();
    }
    // The 12 taken, the window beyond them, and one item per thread at most.
    EXPECT_LE(work->computed(), 15 + shape.windowChunks * shape.chunk + 6);
}

// Readers follow what the reads need: items that wait (as reads on a cold
// disk do) start more readers, up to the most; quick items keep the few.
TEST(OrderedReadAhead, StartsMoreReadersOnlyForItemsThatWait)
{
    struct Case {
        const char* what;
        std::chrono::microseconds wait;
        bool grows;
    };
    for (const Case& c : {Case{"waiting items", std::chrono::microseconds(2000), true},
                          Case{"quick items", std::chrono::microseconds(0), false}}) {
        SCOPED_TRACE(c.what);
        const ReadAheadShape shape{.threads = 6,
                                   .chunk = 4,
                                   .windowChunks = 24,
                                   .byteBudget = 1 << 20,
                                   .quickThreads = 2,
                                   .slowChunk = std::chrono::microseconds(4000)};
        const std::size_t count = c.grows ? 160 : 20000;
        OrderedReadAhead<std::size_t, Tally> ahead(
            count, shape,
            [&](std::size_t i, Tally&) {
                if (c.wait.count() > 0) {
                    std::this_thread::sleep_for(c.wait);
                }
                return i;
            },
            [](const std::size_t&) { return std::size_t{1}; });
        EXPECT_EQ(ahead.readersStarted(), 2u);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(ahead.take(), i);
        }
        if (c.grows) {
            EXPECT_GT(ahead.readersStarted(), 2u);
            EXPECT_LE(ahead.readersStarted(), 6u);
        } else {
            EXPECT_EQ(ahead.readersStarted(), 2u);
        }
    }
}

} // namespace
} // namespace ptl::platform
