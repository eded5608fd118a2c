// The bench's expected node counts, kept in data/bench-signatures with the build's: one
// "depth nodes" pair a line, '#' starting a comment.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "support/source_tree.h"

// The count for the depth; 0 when the file names none.
inline std::uint64_t benchSignature(int depth) {
    std::ifstream in(SourceDir / "data" / "bench-signatures");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int lineDepth = 0;
        std::uint64_t nodes = 0;
        if (fields >> lineDepth >> nodes && lineDepth == depth) return nodes;
    }
    return 0;
}
