// What the engine prints when a GUI opens with "xboard", byte for byte, and what it said after.
#pragma once

#include <sstream>
#include <string>

#include "support/engine_process.h"

inline const std::string Features = "\nfeature done=0\nfeature setboard=1\nfeature done=1\n";

// Every setup that asks for the book says so while no book file is there.
inline const std::string BookError = "tellusererror BOOK ERROR!";

// What the engine said after the handshake, without the missing book's complaint.
inline std::string said(const EngineRun& run) {
    std::istringstream lines(run.output.substr(run.output.find(Features) == 0 ? Features.size() : 0));
    std::string line, kept;
    while (std::getline(lines, line))
        if (line != BookError) kept += line + "\n";
    return kept;
}
