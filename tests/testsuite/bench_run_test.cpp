// The search benchmark in process: the positions built into the program, and the run over an
// EPD text with its per-position lines and totals.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/programs.h"
#include "support/source_tree.h"
#include "support/stdout_capture.h"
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

}  // namespace
