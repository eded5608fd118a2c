// Runs the real engine binary in a fresh temporary directory.
#include "support/engine_process.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

// Random names are drawn until create_directory returns true, which it does only when it has made
// a new directory. A name already taken gives false and another is drawn, so two objects alive at
// once don't share files.
EngineDirectory::EngineDirectory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        path_ = fs::temp_directory_path() / ("drogun-test-" + std::to_string(random()));
        if (fs::create_directory(path_)) break;
    }
}

EngineDirectory::~EngineDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    fs::remove_all(path_, ignored);
}

void EngineDirectory::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string EngineDirectory::readFile(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string EngineDirectory::readFileOnceItHas(const std::string& name, const std::string& text,
                                               int timeoutSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    std::string content = readFile(name);
    // A missing file reads as empty text, so the loop also waits for the file to appear; a text
    // already there returns without a sleep.
    while (content.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        content = readFile(name);
    }
    return content;
}

EngineRun EngineDirectory::run(const std::string& input, int timeoutSeconds) const {
    writeFile("input.txt", input);
    const std::string command = "cd '" + path_.string() + "' && timeout -s KILL " +
                                std::to_string(timeoutSeconds) + " '" + DROGUN_BINARY +
                                "' < input.txt > output.txt 2> errors.txt";
    const int status = std::system(command.c_str());
    EngineRun result;
    // When the shell itself did not exit normally, exitStatus keeps its initial -1.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    // With KILL as its signal, timeout reports 137 (128 + signal 9) for a run it ended; 124 is its
    // status for other signals.
    result.timedOut = result.exitStatus == 137 || result.exitStatus == 124;
    result.output = readFile("output.txt");
    result.log = readFile("Drogun.log");
    return result;
}
