// The engine's diagnostic record, "Drogun.log": one whole line per write, flushed at once.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>

// Opened (and emptied) before the entry runs; both threads write to it.
extern std::ofstream Log;
extern std::mutex logMutex;

// A 32-bit number written in lowercase hexadecimal without prefix or fill.
struct Hex {
    std::uint32_t value;
};
std::ostream& operator<<(std::ostream& out, Hex hex);

// Writes the pieces as one line under the lock, so lines of the two threads never mix,
// and flushes it so the file is complete even if the process is killed.
template <typename... Pieces>
void logLine(const Pieces&... pieces) {
    const std::lock_guard<std::mutex> lock(logMutex);
    (Log << ... << pieces) << '\n';
    Log.flush();
}
