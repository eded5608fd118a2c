#include "testsuite/bench_run.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "eval/evaluate.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"

namespace {

constexpr int BadArguments = 2;

bool isBlankOrComment(const std::string& line) {
    for (const char c : line) {
        if (c == '#') return true;
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

// One or two decimal digits within [2, DeepestIteration], nothing else.
bool readBenchDepth(const char* text, int& depth) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 2) return false;
    depth = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        depth = 10 * depth + (text[i] - '0');
    }
    return depth >= 2 && depth <= DeepestIteration;
}

}  // namespace

bool runBench(const std::string& epdText, int depth, const char* program, BenchTotals& totals, bool ownThread) {
    totals = BenchTotals{};
    initEngineTables();
    // The killers and the pawn cache carry over from one position to the next, and the counts
    // are those of a fresh process: a second run in the same process starts where it did.
    clearKillers();
    clearPawnHashTable();
    if (ownThread) {
        engineState = WaitingMove;
        CreateSignals();
        searchThread = StartSearchThread();
        // Until the new thread rests in its idle handler, a search asked for could be taken as its
        // first state and the start meant for it consumed after the search: both threads would wait.
        StopEngine();
    }
    std::istringstream lines(epdText);
    std::string line;
    while (std::getline(lines, line)) {
        if (isBlankOrComment(line)) continue;
        const int number = ++totals.positions;
        if (!SetupPosition(line.c_str())) {
            std::fprintf(stderr, "%s: cannot read position %d: %s\n", program, number,
                         line.c_str());
            if (ownThread) endSearchThread();
            return false;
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
        totals.nodes += nodes;
        totals.seconds += seconds;
    }
    if (ownThread) endSearchThread();
    return true;
}

int benchCommand(int argc, const char* const* argv, bool ownThread) {
    int depth = BenchCommandDepth;
    if (argc > 1 || (argc == 1 && !readBenchDepth(argv[0], depth))) {
        std::fprintf(stderr, "usage: drogun bench [depth 2..%d, default %d]\n", DeepestIteration,
                     BenchCommandDepth);
        return BadArguments;
    }
    BenchTotals totals;
    if (!runBench(builtInBenchEpd, depth, "drogun bench", totals, ownThread)) return 1;
    // OpenBench's clients take the node count and the speed from the last lines that hold a
    // number next to "nodes" and "nps", so nothing after this may.
    std::printf("positions %d, depth %d, time %.3f s\n", totals.positions, depth, totals.seconds);
    std::printf("%" PRIu64 " nodes %.0f nps\n", totals.nodes,
                totals.seconds > 0 ? double(totals.nodes) / totals.seconds : 0.0);
    return 0;
}
