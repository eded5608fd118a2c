// Several lines at once (MultiPV), end to end through the binary: each depth shows the best
// lines best first, each with a first move of its own, and the move played is the first line's;
// with one line the output is what it always was.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"

namespace {

constexpr int ReplyTimeout = 120;

struct Line {
    int score;
    std::string firstMove;
};

// The lines of every depth, in the order they came, from UCI info lines with "multipv".
std::map<int, std::vector<Line>> uciLines(const std::string& output) {
    std::map<int, std::vector<Line>> lines;
    const std::regex info(R"(^info depth (\d+) multipv (\d+) score cp (-?\d+) .* pv (\S+).*$)");
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (!std::regex_match(text, match, info)) continue;
        std::vector<Line>& depth = lines[std::stoi(match[1])];
        // The move's own line may come once more before "bestmove", as the first.
        if (std::stoi(match[2]) == 1 && !depth.empty()) {
            EXPECT_EQ(match[4], depth.front().firstMove) << text;
            continue;
        }
        EXPECT_EQ(std::stoi(match[2]), int(depth.size()) + 1) << text;
        depth.push_back({std::stoi(match[3]), match[4]});
    }
    return lines;
}

std::string searchUci(const EngineDirectory& dir, const std::string& commands) {
    EngineSession engine(dir, {"--uci"});
    engine.send("uci\n" + commands);
    std::string seen;
    EXPECT_TRUE(engine.readUntil("bestmove ", ReplyTimeout, &seen)) << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    return seen;
}

TEST(MultiPv, UciShowsTheBestLinesBestFirstAndPlaysTheFirst) {
    EngineDirectory dir;
    const std::string seen =
        searchUci(dir, "setoption name MultiPV value 3\nposition startpos moves e2e4 e7e5\ngo depth 6\n");
    const auto lines = uciLines(seen);
    ASSERT_EQ(lines.size(), 5u) << seen;  // depths 2 to 6
    for (const auto& [depth, shown] : lines) {
        ASSERT_EQ(shown.size(), 3u) << "depth " << depth << "\n" << seen;
        std::set<std::string> firsts;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            firsts.insert(shown[k].firstMove);
            if (k > 0) {
                EXPECT_LE(shown[k].score, shown[k - 1].score) << "depth " << depth << "\n" << seen;
            }
        }
        EXPECT_EQ(firsts.size(), 3u) << "depth " << depth << "\n" << seen;
    }
    EXPECT_NE(seen.find("bestmove " + lines.rbegin()->second.front().firstMove), std::string::npos) << seen;

    // Fewer legal moves than lines asked for: as many lines as moves (two king moves here).
    const std::string few = searchUci(dir, "setoption name MultiPV value 5\nposition fen 7k/8/6Q1/8/8/8/8/K7 b - - 0 1\n"
                                           "go depth 4\n");
    EXPECT_NE(few.find(" multipv 1 "), std::string::npos) << few;
    EXPECT_EQ(few.find(" multipv 2 "), std::string::npos) << few;

    // One line: not a word of "multipv", and the same node counts as a search that never
    // heard of the option.
    const std::string one = searchUci(dir, "setoption name MultiPV value 1\nposition startpos moves e2e4 e7e5\ngo depth 6\n");
    const std::string plain = searchUci(dir, "position startpos moves e2e4 e7e5\ngo depth 6\n");
    EXPECT_EQ(one.find("multipv"), std::string::npos) << one;
    const std::regex counts(R"(^info depth (\d+) score \S+ -?\d+ time \d+ nodes (\d+))");
    // As a set: the move's own line may come once more, when a millisecond has passed.
    const auto nodeCounts = [&](const std::string& text) {
        std::set<std::string> found;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, counts)) found.insert(match[1].str() + ":" + match[2].str());
        }
        return found;
    };
    EXPECT_EQ(nodeCounts(one), nodeCounts(plain));
}

// Lines asked for after a search of the same position (a GUI's hint, then a larger count in
// its MultiPV box): every depth shows them all, rather than nothing until an iteration deeper
// than the first search reached.
TEST(MultiPv, MoreLinesAfterASearchOfTheSamePositionShowEveryDepth) {
    EngineDirectory dir;
    EngineSession engine(dir, {"--uci"});
    engine.send("uci\nposition startpos\ngo depth 7\n");
    std::string first;
    ASSERT_TRUE(engine.readUntil("bestmove ", ReplyTimeout, &first)) << first;
    engine.send("setoption name MultiPV value 3\nposition startpos\ngo depth 5\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("bestmove ", ReplyTimeout, &seen)) << seen;
    const auto lines = uciLines(seen);
    ASSERT_EQ(lines.size(), 4u) << seen;  // depths 2 to 5
    for (const auto& [depth, shown] : lines) EXPECT_EQ(shown.size(), 3u) << "depth " << depth << "\n" << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// xboard: the option from Engine Settings, and one thinking line per line and depth in analysis.
TEST(MultiPv, XboardAnalysisShowsOneThinkingLinePerLine) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\nnew\nforce\noption MultiPV=2\npost\nsd 5\nanalyze\n");
    const std::regex thinking(R"(^(\d+) -?\d+ \d+ \d+ (\S+).*$)");
    std::map<int, std::vector<std::string>> firsts;
    for (int read = 0; read < 200 && firsts[5].size() < 2; ++read) {
        const std::optional<std::string> line = engine.readLine(ReplyTimeout);
        ASSERT_TRUE(line.has_value());
        std::smatch match;
        if (std::regex_match(*line, match, thinking)) firsts[std::stoi(match[1])].push_back(match[2]);
    }
    for (int depth = 2; depth <= 5; ++depth) {
        ASSERT_EQ(firsts[depth].size(), 2u) << depth;
        EXPECT_NE(firsts[depth][0], firsts[depth][1]) << depth;
    }
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

}  // namespace
