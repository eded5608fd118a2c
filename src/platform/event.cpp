// Events over a mutex and a condition variable.
#include "platform/event.h"

#include <chrono>

void Event::raise() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A flag, not a count: two raises before any wait release one auto-reset wait.
        raised_ = true;
    }
    if (mode_ == EventMode::AutoReset)
        condition_.notify_one();
    else
        condition_.notify_all();
}

void Event::lower() {
    const std::lock_guard<std::mutex> lock(mutex_);
    raised_ = false;
}

void Event::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [this] { return raised_; });
    // Runs with the lock still held, so two waiters cannot both take one auto-reset raise.
    consume();
}

bool Event::waitFor(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The result is the predicate's last value, so a raise at the deadline still counts.
    if (!condition_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return raised_; }))
        return false;
    consume();
    return true;
}
