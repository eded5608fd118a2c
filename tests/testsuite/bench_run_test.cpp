// The search benchmark in process: the positions built into the program, and the run over an
// EPD text with its per-position lines and totals.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/bench_signatures.h"
#include "support/programs.h"
#include "support/source_tree.h"
#include "support/stdout_capture.h"
#include "eval/evaluate.h"
#include "search/search_plies.h"
#include "testsuite/bench_run.h"

namespace {

TEST(BenchRun, BuiltInPositionsAreTheTextOfDataBenchEpd) {
    const std::string file = readText(SourceDir / "data" / "bench.epd");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(builtInBenchEpd, file);
}

// The nodes of each per-position line, in order.
std::vector<std::uint64_t> nodesPerLine(const std::string& output) {
    static const std::regex line(
        "^ *[0-9]+  depth +[0-9]+  nodes +([0-9]+)  time +[0-9.]+ s  move .*$");
    std::vector<std::uint64_t> nodes;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(text, match, line)) << text;
        if (!match.empty()) nodes.push_back(std::stoull(match[1].str()));
    }
    return nodes;
}

TEST(BenchRun, SearchesEachPositionOfTheTextAndStopsAtALineThatIsNotOne) {
    const std::string first = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -";
    const std::string second = "8/8/4k3/8/2p5/8/B2P2K1/8 w - -";
    BenchTotals totals;
    StdoutCapture capture;
    ASSERT_TRUE(runBench("# two positions\n\n" + first + "\n  \t\r\n" + second + "\n", 4, "test",
                         totals));
    const std::vector<std::uint64_t> nodes = nodesPerLine(capture.finish());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(totals.positions, 2);
    EXPECT_EQ(totals.nodes, nodes[0] + nodes[1]);
    EXPECT_GT(nodes[0], 0u);
    EXPECT_GT(nodes[1], 0u);

    // The same first position gives the same count again: each run starts afresh.
    StdoutCapture again;
    EXPECT_FALSE(runBench(first + "\nnot a position\n" + second + "\n", 4, "test", totals));
    EXPECT_EQ(nodesPerLine(again.finish()), std::vector<std::uint64_t>{nodes[0]});
    EXPECT_EQ(totals.positions, 2);
}

// The built-in positions searched twice in one process: each run counts what a fresh process
// counts, the signature, and the second run each position's nodes as the first did. The killers
// and the pawn cache go on from one position to the next (a pawn entry keeps the score of the
// band it was computed in), so a run that did not start without them would count otherwise.
TEST(BenchRun, TwoRunsInOneProcessCountTheSameNodesAsAFreshProcess) {
    constexpr int Depth = 5;
    const std::uint64_t signature = benchSignature(Depth);
    ASSERT_GT(signature, 0u) << "no depth " << Depth << " in data/bench-signatures";
    std::vector<std::uint64_t> runs[2];
    for (std::vector<std::uint64_t>& nodes : runs) {
        BenchTotals totals;
        StdoutCapture capture;
        ASSERT_TRUE(runBench(builtInBenchEpd, Depth, "test", totals));
        nodes = nodesPerLine(capture.finish());
        EXPECT_EQ(totals.nodes, signature);
        EXPECT_EQ(nodes.size(), std::size_t(totals.positions));
    }
    EXPECT_EQ(runs[1], runs[0]);
}

}  // namespace
