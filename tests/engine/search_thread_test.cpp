#include <gtest/gtest.h>

#include "engine/search_thread.h"
#include "search/search_control.h"

namespace {

// The whole life of the worker in one test, as the main thread drives it.
TEST(SearchThread, StartsStopsSearchesAndQuits) {
    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();

    StopEngine();
    StopEngine();  // a second stop on a resting worker returns at once
    EXPECT_EQ(engineState, Stopped);
    EXPECT_EQ(abortSearch, 1);

    engineState = Thinking;
    StartEngine(200);
    EXPECT_EQ(maxDepth, 63u);
    EXPECT_EQ(abortSearch, 0);
    engineStoppedSignal.wait();  // the search ends by itself

    engineState = WaitingMove;
    StartEngine(9);
    EXPECT_EQ(maxDepth, 9u);
    StopEngine();

    engineState = Quitting;
    StartEngine(64);
    joinThread(searchThread);
    EXPECT_FALSE(searchThread.joinable());
}

}  // namespace
