// The real engine binary as a live child process: lines written to it through a pipe, its
// output read line by line as it comes, the way a GUI talks to it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/engine_process.h"

class EngineSession {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the engine with the directory as its working directory; its standard error goes
    // to the file "errors.txt" there. The arguments follow the program's name.
    explicit EngineSession(const EngineDirectory& directory,
                           const std::vector<std::string>& arguments = {});
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Writes the text in one write, as a GUI that sends several lines at once.
    void send(const std::string& text);
    // The next whole line of standard output without its line end; nothing when none comes
    // within the time-out or the output has ended.
    std::optional<std::string> readLine(int timeoutSeconds);
    // Reads lines until one starts with the prefix and returns it; every line read goes into
    // `seen` (when given). Nothing on time-out or end of output.
    std::optional<std::string> readUntil(const std::string& prefix, int timeoutSeconds,
                                         std::string* seen = nullptr);
    // Closes the engine's input and waits for it to end: its exit status, or -1 when it had to
    // be killed after the time-out.
    int waitForExit(int timeoutSeconds);
    // What the engine wrote to standard error so far.
    std::string errors() const;
    // Sends the engine a signal, as a GUI that ends it does.
    void signal(int number);

private:
    std::optional<std::string> readLineBefore(Clock::time_point deadline);

    const EngineDirectory& directory_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool ended_ = false;
};

// Talks to the engine as a GUI does: after the handshake, each step's input goes out once the
// engine has answered the step before it with a move, when that step asked for one (a GUI
// never sends "remove", "new" or the next game while the engine thinks). The engine ends at
// the end of its input. Standard output (the handshake's features and what was read) and the
// Log, as a piped run gives them.
struct GuiStep {
    std::string input;
    bool awaitsMove;
};
EngineRun runLikeAGui(const EngineDirectory& directory, const std::vector<GuiStep>& steps);
