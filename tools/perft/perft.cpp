// drogun-perft "<FEN>" <depth> [--divide]: counts the legal move paths of the given length with
// the engine's own generators and make and unmake. Prints the count on stdout (with --divide
// first the count under each root move) and the time and speed on stderr.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "../common/depth_argument.h"
#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "movegen/perft.h"
#include "notation/move_text.h"
#include "notation/setup.h"

namespace {

constexpr int BadArguments = 2;

int fail(const char* message, const char* detail) {
    std::fprintf(stderr, "drogun-perft: %s%s\n", message, detail);
    return BadArguments;
}

int failDepth(const char* text) {
    std::fprintf(stderr, "drogun-perft: the depth must be a number from 0 to %d, not \"%s\"\n",
                 MaxPerftDepth, text);
    return BadArguments;
}

RootMoveCount rootCounts[MoveListCapacity];

}  // namespace

int main(int argc, char** argv) {
    const bool divide = argc == 4 && std::strcmp(argv[3], "--divide") == 0;
    if (argc != 3 && !divide) return fail("usage: drogun-perft \"<FEN>\" <depth> [--divide]", "");
    int depth = 0;
    if (!readDepthArgument(argv[2], 0, MaxPerftDepth, depth)) return failDepth(argv[2]);

    initEngineTables();
    if (!SetupPosition(argv[1])) return fail("cannot read the FEN: ", argv[1]);

    const auto start = std::chrono::steady_clock::now();
    std::int64_t nodes = 0;
    if (divide && depth > 0) {
        const int count = perftDivide(depth, rootCounts);
        if (count >= 0) {
            for (int i = 0; i < count; ++i) {
                char text[8];
                MoveToText(text, rootCounts[i].move);
                std::printf("%s: %" PRIu64 "\n", text, rootCounts[i].nodes);
                nodes += std::int64_t(rootCounts[i].nodes);
            }
        } else {
            nodes = -1;
        }
    } else {
        nodes = perft(depth);
    }
    if (nodes < 0) return fail("the side to move can take the opponent's king: ", argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%" PRId64 "\n", nodes);
    std::fflush(stdout);  // the count before the timing when both go to one terminal
    std::fprintf(stderr, "time %.3f s, %.0f nodes/s\n", seconds,
                 seconds > 0 ? double(nodes) / seconds : 0.0);
    return 0;
}
