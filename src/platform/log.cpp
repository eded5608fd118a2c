// The log file and its lock.
#include "platform/log.h"

#include <ios>

std::ofstream Log;
std::mutex logMutex;

std::ostream& operator<<(std::ostream& out, Hex hex) {
    const auto flags = out.flags();
    out << std::hex << hex.value;
    out.flags(flags);
    return out;
}

void OpenLog() { Log.open("Drogun.log", std::ios::out | std::ios::trunc); }
