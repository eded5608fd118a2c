// A program's output or a file's text, line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lines of the text without their line ends; a last line without one counts too.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}
