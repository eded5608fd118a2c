// The real engine binary as a live child process.
#include "support/engine_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/handshake.h"

namespace {

using Clock = EngineSession::Clock;

// Drives the engine as a child process over two pipes, one for its input and one for its output,
// while its errors go to a file. Received bytes collect in a buffer from which whole lines are
// cut, and waits for output are measured against a fixed deadline rather than restarted for each
// read. Waiting for the exit closes the input first, so nothing can be sent afterwards. The
// scripted GUI run at the end puts these steps in order: handshake, inputs with their awaited
// moves, exit, log.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

}  // namespace

EngineSession::EngineSession(const EngineDirectory& directory, const std::vector<std::string>& arguments)
    : directory_(directory) {
    // A write to an engine that has died must fail, not end the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    int toEngine[2], fromEngine[2];
    // Close-on-exec keeps the engine from inheriting the original pipe ends. If it held the write
    // end of its own input, it would never see that input end. The copies dup2 makes on 0 and 1
    // lack the flag and survive execv.
    if (pipe2(toEngine, O_CLOEXEC) != 0 || pipe2(fromEngine, O_CLOEXEC) != 0) return;
    const std::string path = directory.path().string();
    const std::string errors = (directory.path() / "errors.txt").string();
    // The pointers borrow the strings' own storage, and the vector is filled before the fork
    // because allocating is not async-signal-safe.
    std::vector<char*> argv{const_cast<char*>(DROGUN_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (chdir(path.c_str()) != 0) _exit(127);
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorFile < 0) _exit(127);
        dup2(toEngine[0], 0);
        dup2(fromEngine[1], 1);
        dup2(errorFile, 2);
        execv(DROGUN_BINARY, argv.data());
        _exit(127);
    }
    close(toEngine[0]);
    // While this process kept the write end open, read could never report the end of the engine's
    // output.
    close(fromEngine[1]);
    input_ = toEngine[1];
    output_ = fromEngine[0];
}

EngineSession::~EngineSession() {
    if (pid_ > 0) {
        // Zero means the child is still running, so it is killed and then reaped; if it has
        // already ended, this call reaps it.
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

void EngineSession::send(const std::string& text) {
    if (input_ < 0) return;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(input_, text.data() + written, text.size() - written);
        if (n <= 0) return;
        // A pipe may take only part of the text, so the next write starts after what was accepted.
        written += std::size_t(n);
    }
}

std::optional<std::string> EngineSession::readLine(int timeoutSeconds) {
    return readLineBefore(Clock::now() + std::chrono::seconds(timeoutSeconds));
}

std::optional<std::string> EngineSession::readLineBefore(Clock::time_point deadline) {
    for (;;) {
        // The buffer is searched before the end flag is checked, so lines that came with the last
        // bytes are still handed out. From "a\nb\nc" two calls return "a" and "b"; "c" stays until
        // its line end arrives.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (ended_ || output_ < 0) return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        const int polled = poll(&ready, 1, millisecondsLeft(deadline));
        if (polled == 0) return std::nullopt;
        if (polled < 0) continue;
        char chunk[4096];
        const ssize_t n = read(output_, chunk, sizeof chunk);
        if (n <= 0)
            ended_ = true;
        else
            buffered_.append(chunk, std::size_t(n));
    }
}

std::optional<std::string> EngineSession::readUntil(const std::string& prefix, int timeoutSeconds,
                                                    std::string* seen) {
    // One deadline covers all the lines, so an engine that keeps printing other output cannot
    // extend the wait.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const std::optional<std::string> line = readLineBefore(deadline);
        if (!line) return std::nullopt;
        if (seen) *seen += *line + "\n";
        if (line->compare(0, prefix.size(), prefix) == 0) return line;
    }
}

void EngineSession::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

int EngineSession::waitForExit(int timeoutSeconds) {
    if (input_ >= 0) {
        // End of input is what tells the engine to finish.
        close(input_);
        input_ = -1;
    }
    if (pid_ <= 0) return -1;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Once reaped, the number may pass to another process; -1 keeps the destructor and
            // signal() from touching it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (millisecondsLeft(deadline) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        usleep(10000);
    }
}

std::string EngineSession::errors() const { return directory_.readFile("errors.txt"); }

EngineRun runLikeAGui(const EngineDirectory& directory, const std::vector<GuiStep>& steps) {
    EngineRun run;
    {
        EngineSession engine(directory);
        engine.send("xboard\nprotover 2\n");
        std::string handshake;
        EXPECT_TRUE(engine.readUntil("feature done=1", 60, &handshake));
        run.output = handshake;
        for (const GuiStep& step : steps) {
            engine.send(step.input);
            // Output from such a step is left unread here and lands in the text of the next step
            // that awaits a move.
            if (!step.awaitsMove) continue;
            std::string seen;
            const std::optional<std::string> move = engine.readUntil("move ", 120, &seen);
            EXPECT_TRUE(move.has_value()) << step.input << " got no move:\n" << seen;
            run.output += seen;
        }
        run.exitStatus = engine.waitForExit(60);
        EXPECT_EQ(run.exitStatus, 0);
    }
    run.log = directory.readFile("Drogun.log");
    return run;
}
