// The node counts a GUI is shown: every node searched (root, alpha-beta and quiescence), in
// the thinking lines and in the analysis status line, which follows the search as it runs. End
// to end through the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"

namespace {

constexpr int ReplyTimeout = 120;

TEST(XboardNodeCounts, ThinkingLinesCountMoreThanTheLogsAlphaBetaNodes) {
    EngineDirectory dir;
    const EngineRun run = runLikeAGui(
        dir, {{"post\nforce\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\nsd 6\ngo\n", true}});
    // The Log's iteration lines: "-E:N= nodes<TAB>depth:<TAB>score<TAB>pv".
    std::map<unsigned, unsigned long> logged;
    const std::regex logLine(R"(-E:N= (\d+)\t(\d+):\t)");
    for (std::sregex_iterator it(run.log.begin(), run.log.end(), logLine), end; it != end; ++it)
        logged[std::stoul((*it)[2])] = std::stoul((*it)[1]);
    const std::regex thinking(R"(^(\d+) -?\d+ \d+ (\d+) .*$)");
    std::istringstream lines(said(run));
    int compared = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, thinking)) continue;
        const auto it = logged.find(unsigned(std::stoul(match[1])));
        if (it == logged.end()) continue;
        EXPECT_GT(std::stoul(match[2]), it->second) << line;
        ++compared;
    }
    EXPECT_GT(compared, 0) << said(run) << run.log;
}

TEST(XboardNodeCounts, TheStatusLineCountAdvancesWhileTheSearchRuns) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\nnew\nforce\npost\nanalyze\n");
    // The first thinking line: the analysis runs.
    std::optional<std::string> thinking;
    do thinking = engine.readLine(ReplyTimeout);
    while (thinking && (thinking->empty() || !std::isdigit(static_cast<unsigned char>((*thinking)[0]))));
    ASSERT_TRUE(thinking);
    // stat01: time nodes depth movesleft movestotal currentmove
    const std::regex status(R"(^stat01: \d+ (\d+) .*$)");
    unsigned long previous = 0;
    int read = 0;
    for (int ping = 1; ping <= 40 && read < 4; ++ping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        engine.send(".\nping " + std::to_string(ping) + "\n");
        std::string seen;
        ASSERT_TRUE(engine.readUntil("pong " + std::to_string(ping), ReplyTimeout, &seen));
        std::istringstream lines(seen);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (!std::regex_match(line, match, status)) continue;
            const unsigned long nodes = std::stoul(match[1]);
            // Half a second of searching crosses many of the search's checkpoints, on one root
            // move or several.
            if (read > 0) {
                EXPECT_GT(nodes, previous) << line;
            }
            previous = nodes;
            ++read;
        }
    }
    EXPECT_EQ(read, 4);
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// "nps N": the clock counts nodes. Under "st 8" and "nps 10000" no move's search may take more
// than 80,000 nodes (the protocol's own example), and the same input gives the same move and
// the same count wherever it runs; "new" gives the clock of time back.
TEST(XboardNodeCounts, ANodeClockBoundsEveryMoveAndRepeatsExactly) {
    const std::string game = "post\nnps 10000\nst 8\nforce\n"
                             "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4\ngo\n";
    const std::regex thinking(R"(^\d+ -?\d+ \d+ (\d+) .*$)");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        EngineDirectory dir;
        const EngineRun played = runLikeAGui(dir, {{game, true}});
        const std::string text = said(played);
        std::istringstream lines(text);
        unsigned long most = 0;
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_match(line, match, thinking)) most = std::max(most, std::stoul(match[1]));
        }
        EXPECT_GT(most, 0u) << text;
        EXPECT_LE(most, 80000u) << text;
        EXPECT_NE(played.log.find("-M: node budget for the move: "), std::string::npos) << played.log;
        // The time a line reports is the one field that may differ.
        const std::string counted = std::regex_replace(text, std::regex(R"((^|\n)(\d+ -?\d+) \d+ )"), "$1$2 _ ");
        if (run == 0) first = counted;
        EXPECT_EQ(counted, first);
    }
    EngineDirectory dir;
    const EngineRun timed = runLikeAGui(dir, {{"nps 10000\nnew\nst 1\ngo\n", true}});
    EXPECT_EQ(timed.log.find("-M: node budget"), std::string::npos) << timed.log;
}

}  // namespace
