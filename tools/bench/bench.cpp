// drogun-bench [depth] [epd file]: searches every position of the file (data/bench.epd by
// default) with the engine's own iterative deepening to a fixed depth (8 by default), on the
// engine's search thread, one position at a time, and prints per position the depth reached,
// the nodes (alpha-beta, root and quiescence) and the time, then the totals, the speed and the
// signature: the total node count, which changes only when the search's behaviour changes.
// `drogun bench` runs the same search on the positions of data/bench.epd built into the engine.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../common/depth_argument.h"
#include "search/search_control.h"
#include "testsuite/bench_run.h"

namespace {

constexpr int BadArguments = 2;
constexpr int DefaultDepth = 8;
constexpr const char* DefaultFile = "data/bench.epd";

}  // namespace

int main(int argc, char** argv) {
    int depth = DefaultDepth;
    if (argc > 3 || (argc >= 2 && !readDepthArgument(argv[1], 2, DeepestIteration, depth))) {
        std::fprintf(stderr, "usage: drogun-bench [depth 2..%d] [epd file]\n", DeepestIteration);
        return BadArguments;
    }
    const char* fileName = argc == 3 ? argv[2] : DefaultFile;
    std::ifstream file(fileName);
    if (!file) {
        std::fprintf(stderr, "drogun-bench: cannot read %s\n", fileName);
        return BadArguments;
    }
    std::ostringstream text;
    text << file.rdbuf();

    BenchTotals totals;
    if (!runBench(text.str(), depth, "drogun-bench", totals)) return BadArguments;
    std::printf("positions %d, depth %d\n", totals.positions, depth);
    std::printf("total nodes %" PRIu64 ", total time %.3f s, %.0f nodes/s\n", totals.nodes,
                totals.seconds, totals.seconds > 0 ? double(totals.nodes) / totals.seconds : 0.0);
    std::printf("signature %" PRIu64 "\n", totals.nodes);
    return 0;
}
