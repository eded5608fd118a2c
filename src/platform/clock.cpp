// Clocks over std::chrono.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace {
const auto processStart = std::chrono::steady_clock::now();
}

std::uint32_t processMilliseconds() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    // The count wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings
    // still gives the right difference across one wrap.
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint32_t timeInSeconds() { return std::uint32_t(std::time(nullptr)); }
