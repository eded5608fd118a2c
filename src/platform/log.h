// The engine's diagnostic record, "Drogun.log": one whole line per write, flushed at once,
// one file per running process.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>

// Both threads write to it. Closed until OpenLog: the tools and tests that share the engine's
// code write nowhere, and never empty a Log that happens to lie in their folder.
extern std::ofstream Log;
extern std::mutex logMutex;

// The Log's own name, in the working directory.
inline constexpr const char* LogName = "Drogun.log";

// Opens the Log, emptied; the engine does it first of all. It is LogName unless another
// running Drogun holds that file (two engines of a tester's match in one folder): then this
// process writes to the first of "Drogun-2.log", "Drogun-3.log" ... that no running process
// holds, emptied, and says so in its first line; the others' Logs are left as they are. The
// file stays held until the process ends, however it ends.
void OpenLog();

// The name of the file the Log writes to: LogName, or the process's own name when LogName was
// held by another process. Empty before OpenLog.
const std::string& LogFileName();

// Turns the Log off (its file, this process's own, is removed and let go) or on again (opened
// anew as OpenLog does). Only a Log that OpenLog opened can be turned off and on: the tools
// and tests that never open one are left without. Lines written while it is off go nowhere.
void SetLogging(bool on);
bool Logging();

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
