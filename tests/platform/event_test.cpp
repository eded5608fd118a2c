/*
 * Checks with real threads that an auto-reset event lets one wait through per raise and a
 * manual-reset event stays open until lowered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/event.h"

namespace {

TEST(Event, AutoResetRaiseReleasesExactlyOneWait) {
    Event event(EventMode::AutoReset);
    std::atomic<int> released{0};
    std::thread first([&] { event.wait(); ++released; });
    std::thread second([&] { event.wait(); ++released; });
    event.raise();
    // One raise: one waiter goes, the other stays until the next raise.
    while (released == 0) std::this_thread::yield();
    // The count rises only after a wait has returned, so the raise is already used up here.
    EXPECT_FALSE(event.waitFor(50)) << "the raise was consumed by the waiter";
    EXPECT_EQ(released, 1);
    event.raise();
    first.join();
    second.join();
    EXPECT_EQ(released, 2);
}

TEST(Event, AutoResetRaiseBeforeTheWaitIsKept) {
    Event event(EventMode::AutoReset);
    event.raise();
    // A timeout of 0 polls without blocking.
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(0));
}

TEST(Event, ManualResetStaysRaisedUntilLowered) {
    Event event(EventMode::ManualReset);
    event.raise();
    event.wait();
    EXPECT_TRUE(event.waitFor(0));
    std::thread other([&] { event.wait(); });
    // Joining before lower() matters: a thread that began waiting afterwards would never return.
    other.join();
    event.lower();
    EXPECT_FALSE(event.waitFor(10));
}

TEST(Event, TimedWaitReturnsFalseAtItsTimeout) {
    Event event(EventMode::AutoReset);
    EXPECT_FALSE(event.waitFor(20));
    std::thread raiser([&] { event.raise(); });
    // The raise may come before or during this wait; the long timeout is only an upper bound.
    EXPECT_TRUE(event.waitFor(60000));
    raiser.join();
}

}  // namespace
