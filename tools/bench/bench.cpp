// drogun-bench [depth] [epd file]: searches every position of the file (data/bench.epd by
// default) with the engine's own iterative deepening to a fixed depth (8 by default), on the
// engine's search thread, one position at a time, and prints per position the depth reached, the nodes (alpha-beta, root and
// quiescence) and the time, then the totals, the speed and the signature: the total node count,
// which changes only when the search's behaviour changes.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include "../common/depth_argument.h"
#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"

namespace {

constexpr int BadArguments = 2;
constexpr int DefaultDepth = 8;
constexpr int DeepestDepth = 63;
constexpr const char* DefaultFile = "data/bench.epd";

bool isBlankOrComment(const std::string& line) {
    for (const char c : line) {
        if (c == '#') return true;
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = DefaultDepth;
    if (argc > 3 || (argc >= 2 && !readDepthArgument(argv[1], 2, DeepestDepth, depth))) {
        std::fprintf(stderr, "usage: drogun-bench [depth 2..%d] [epd file]\n", DeepestDepth);
        return BadArguments;
    }
    const char* fileName = argc == 3 ? argv[2] : DefaultFile;
    std::ifstream file(fileName);
    if (!file) {
        std::fprintf(stderr, "drogun-bench: cannot read %s\n", fileName);
        return BadArguments;
    }

    initEngineTables();
    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();
    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    int number = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (isBlankOrComment(line)) continue;
        ++number;
        if (!SetupPosition(line.c_str(), false)) {
            std::fprintf(stderr, "drogun-bench: cannot read position %d: %s\n", number, line.c_str());
            endSearchThread();
            return BadArguments;
        }
        const auto start = std::chrono::steady_clock::now();
        runSearch(std::uint8_t(depth), NoTimeLimit);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Move move = rootBestMove;
        releaseSearchThread(Stopped);

        const std::uint64_t nodes =
            std::uint64_t(searchCounters.nodeCount) + searchCounters.qnodeCount;
        const std::uint32_t reached = iterationDepth > std::uint32_t(depth) ? std::uint32_t(depth)
                                                                             : iterationDepth;
        char moveText[8];
        MoveToText(moveText, move);
        std::printf("%2d  depth %2" PRIu32 "  nodes %11" PRIu64 "  time %8.3f s  move %-5s %6d\n",
                    number, reached, nodes, seconds, moveText, int(rootBestScore));
        std::fflush(stdout);
        totalNodes += nodes;
        totalSeconds += seconds;
    }

    std::printf("positions %d, depth %d\n", number, depth);
    std::printf("total nodes %" PRIu64 ", total time %.3f s, %.0f nodes/s\n", totalNodes,
                totalSeconds, totalSeconds > 0 ? double(totalNodes) / totalSeconds : 0.0);
    std::printf("signature %" PRIu64 "\n", totalNodes);
    endSearchThread();
    return 0;
}
