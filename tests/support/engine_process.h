// Runs the real engine binary in a fresh temporary directory, fed a whole input at once.
#pragma once

#include <filesystem>
#include <string>

struct EngineRun {
    int exitStatus = -1;
    bool timedOut = false;
    std::string output;  // standard output, byte for byte
    std::string log;     // Drogun.log after the run
};

class EngineDirectory {
public:
    EngineDirectory();
    ~EngineDirectory();
    EngineDirectory(const EngineDirectory&) = delete;
    EngineDirectory& operator=(const EngineDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void writeFile(const std::string& name, const std::string& content) const;
    std::string readFile(const std::string& name) const;
    // The file once it holds the text (the engine writes its Log after the line the GUI reads),
    // or as it is after the time-out.
    std::string readFileOnceItHas(const std::string& name, const std::string& text, int timeoutSeconds = 30) const;
    // Runs the engine here with input on its standard input; a run that outlives
    // timeoutSeconds is killed and reported as timed out.
    EngineRun run(const std::string& input, int timeoutSeconds = 60) const;

private:
    std::filesystem::path path_;
};
