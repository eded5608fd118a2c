// The log file, its lock and its name.
#include "platform/log.h"

#include <cstdio>
#include <ios>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

std::ofstream Log;
std::mutex logMutex;

namespace {

std::string logFileName;
// Whether OpenLog has run, and whether the Log is on (opened and not turned off).
bool logOpened = false;
bool logOn = false;

// Takes the named file for this process alone, emptied, and keeps it taken until the process
// ends: the system lets go of the lock when it does, even when it is killed, so no stale claim
// outlives a crash. False when another process holds it; the file is not touched then.
// A file system that knows no locks still gives the file, as it did before there were two.
#ifdef _WIN32
// The handle that holds the file's lock, until the Log is turned off.
HANDLE heldFile = INVALID_HANDLE_VALUE;

void letGoOfFile() {
    if (heldFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(heldFile);
    heldFile = INVALID_HANDLE_VALUE;
}

bool takeFile(const char* name) {
    const HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_SHARING_VIOLATION;
    // Windows locks bar other handles from reading and writing the bytes they cover, so the
    // lock covers one byte far beyond any Log; the stream that writes the Log is another handle.
    OVERLAPPED beyond{};
    beyond.Offset = 0xFFFFFFFEu;
    beyond.OffsetHigh = 0x7FFFFFFFu;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            CloseHandle(file);
            return false;
        }
    }
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    heldFile = file;
    return true;  // the handle stays open with its lock while the Log is on
}

unsigned processId() { return unsigned(_getpid()); }
#else
// The descriptor that holds the file's lock, until the Log is turned off.
int heldFile = -1;

void letGoOfFile() {
    if (heldFile < 0) return;
    close(heldFile);
    heldFile = -1;
}

bool takeFile(const char* name) {
    const int file = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return true;  // the stream's own open fails alike and writes nothing
    if (flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(file);
        return false;
    }
    // A file that cannot be emptied is no regular file (a terminal, say): written on as it is.
    [[maybe_unused]] const int emptied = ftruncate(file, 0);
    heldFile = file;
    return true;  // the descriptor stays open with its lock while the Log is on
}

unsigned processId() { return unsigned(getpid()); }
#endif

// The n-th name a Log may take: LogName, then "Drogun-2.log", "Drogun-3.log" ...
std::string logNameNumber(int n) { return n == 1 ? std::string(LogName) : "Drogun-" + std::to_string(n) + ".log"; }

}  // namespace

std::ostream& operator<<(std::ostream& out, Hex hex) {
    const auto flags = out.flags();
    out << std::hex << hex.value;
    out.flags(flags);
    return out;
}

void OpenLog() {
    bool own = true;
    {
        // The Log may be turned on again while the search thread writes.
        const std::lock_guard<std::mutex> lock(logMutex);
        logOpened = true;
        logOn = true;
        Log.clear();
        // The first name no running process holds: a tester's match that starts engine after
        // engine in one folder reuses the Logs of those that have ended, so there are never more
        // files than engines that ran at once. Should every name be held, the process's id
        // still gives one that is its own.
        constexpr int Names = 64;
        int n = 1;
        while (n <= Names && !takeFile(logNameNumber(n).c_str())) ++n;
        own = n == 1;
        if (n <= Names) {
            // Appending to the emptied file: a truncating open could clash with the lock's handle.
            logFileName = logNameNumber(n);
            Log.open(logFileName, std::ios::out | std::ios::app);
        } else {
            logFileName = "Drogun-pid" + std::to_string(processId()) + ".log";
            Log.open(logFileName, std::ios::out | std::ios::trunc);
        }
    }
    if (!own)
        logLine("-M: ", LogName, " is in use by another running Drogun; this process logs to ",
                logFileName);
}

const std::string& LogFileName() { return logFileName; }

// The file goes with the Log: a tester that turns the Log off wants no file to collect. Its
// name stays known, for the GUI that asks where the Log would be.
void SetLogging(bool on) {
    if (!logOpened || on == logOn) return;
    if (on) {
        OpenLog();
        return;
    }
    const std::lock_guard<std::mutex> lock(logMutex);
    logOn = false;
    Log.close();
    letGoOfFile();
    std::remove(logFileName.c_str());
}

bool Logging() { return logOn; }
