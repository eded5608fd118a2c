// Programs a test may need and the files they leave: whether one is installed, and what a file
// holds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

// Debian puts xboard and the engines in /usr/games, which a plain PATH may lack.
inline bool haveProgram(const std::string& name) {
    const std::string command = "PATH=\"$PATH:/usr/games\" command -v " + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The whole file, byte for byte; empty when it is missing.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A path for a shell command line, in single quotes.
inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command; its exit status, or -1 when it did not end normally.
inline int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
