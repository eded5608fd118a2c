// Starting and joining the engine's worker thread.
#pragma once

#include <thread>

using ThreadHandle = std::thread;

// Runs entry on a new thread with the default stack size.
inline ThreadHandle startThread(void (*entry)()) { return std::thread(entry); }
// Waits without limit for the thread to end.
inline void joinThread(ThreadHandle& thread) {
    if (thread.joinable()) thread.join();
}
