// A signal one thread raises and another waits on, in the two modes the engine needs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

enum class EventMode { AutoReset, ManualReset };

// An auto-reset event releases exactly one wait per raise and lowers itself as it does; a
// manual-reset event stays raised, releasing every wait, until it is lowered.
class Event {
public:
    explicit Event(EventMode mode) : mode_(mode) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void raise();
    void lower();
    void wait();
    // False when the time-out passed without a raise.
    bool waitFor(std::uint32_t milliseconds);

private:
    void consume() {
        if (mode_ == EventMode::AutoReset) raised_ = false;
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    const EventMode mode_;
    bool raised_ = false;
};
