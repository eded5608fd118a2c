// The engine's diagnostic record, "Drogun.log": one whole line per write, flushed at once.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>

// Both threads write to it. Closed until OpenLog: the tools and tests that share the engine's
// code write nowhere, and never empty a Log that happens to lie in their folder.
extern std::ofstream Log;
extern std::mutex logMutex;

// Creates "Drogun.log" in the working directory, emptied; the engine does it first of all.
void OpenLog();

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
