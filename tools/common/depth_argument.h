// Reading a search or perft depth from the command line of a tool.
#pragma once

#include <cstring>

// A decimal depth of one or two digits within [lowest, highest], nothing else.
inline bool readDepthArgument(const char* text, int lowest, int highest, int& depth) {
    if (*text == '\0' || std::strlen(text) > 2) return false;
    depth = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        depth = 10 * depth + (*c - '0');
    }
    return depth >= lowest && depth <= highest;
}
