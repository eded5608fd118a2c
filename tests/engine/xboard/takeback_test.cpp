// Taking moves back, end to end through the real binary: the engine's game must stay the
// GUI's game after "undo" and "remove".
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"
#include "support/source_tree.h"
#include "support/text_lines.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The engine's "move ..." lines, as move texts; any other line but the book's complaint
// fails the test.
std::vector<std::string> engineMoves(const EngineRun& run) {
    std::vector<std::string> moves;
    for (const std::string& line : linesOf(run.output.substr(Features.size()))) {
        if (line == BookError) continue;
        EXPECT_EQ(line.rfind("move ", 0), 0u) << "unexpected line: " << line;
        if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    }
    return moves;
}

// The Log's key lines (two lowercase hexadecimal words), in order.
std::vector<std::string> keyLines(const std::string& log) {
    std::vector<std::string> keys;
    for (const std::string& line : linesOf(log)) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0 || line.size() < 3) continue;
        if (line.find_first_not_of("0123456789abcdef ") != std::string::npos) continue;
        if (line.find(' ', blank + 1) != std::string::npos) continue;
        keys.push_back(line);
    }
    return keys;
}

bool legalLine(const std::vector<std::string>& moves) {
    if (!referee::setUp(StartFen)) return false;
    for (const std::string& move : moves)
        if (!referee::play(move)) return false;
    return true;
}

TEST(Takeback, RemoveAfterTheEngineRepliedLetsTheUserPlayAnotherMove) {
    EngineDirectory dir;
    const EngineRun run = runLikeAGui(
        dir, {{"new\nlevel 40 5 0\ntime 1000\notim 1000\ne2e4\n", true},
              {"remove\ntime 1000\notim 1000\nd2d4\n", true}});
    const std::vector<std::string> moves = engineMoves(run);
    ASSERT_EQ(moves.size(), 2u) << run.output;
    EXPECT_TRUE(legalLine({"e2e4", moves[0]})) << moves[0];
    // Answered in the position after d2d4 alone: the first two moves are gone.
    EXPECT_TRUE(legalLine({"d2d4", moves[1]})) << moves[1];
    EXPECT_NE(run.log.find("-M: remove: took back e2e4 " + moves[0] + "\n"), std::string::npos) << run.log;
}

TEST(Takeback, UndoInForceModeGoesBackOneMoveEachTime) {
    EngineDirectory dir;
    const EngineRun run = runChecked(
        dir, "xboard\nnew\nforce\ne2e4\ne7e5\ng1f3\nundo\nundo\ntime 1000\notim 1000\ngo\n");
    const std::vector<std::string> moves = engineMoves(run);
    ASSERT_EQ(moves.size(), 1u) << run.output;
    // "go" answers for black after e2e4.
    EXPECT_TRUE(legalLine({"e2e4", moves[0]})) << moves[0];

    // Keys: e2e4, e7e5, g1f3, then the two takebacks, the engine's move last. Each takeback
    // reaches the key the position had before.
    const std::vector<std::string> keys = keyLines(run.log);
    ASSERT_EQ(keys.size(), 6u) << run.log;
    EXPECT_EQ(keys[3], keys[1]);
    EXPECT_EQ(keys[4], keys[0]);
}

TEST(Takeback, NothingToTakeBackChangesNothingAndSaysNothing) {
    EngineDirectory dir;
    // Right after "new", after "setboard", and one move more than was played.
    const EngineRun run = runChecked(
        dir, "xboard\nnew\nforce\nundo\nremove\nsetboard 7k/8/8/8/8/8/8/K5R1 w - - 0 1\nundo\n"
             "g1g2\nremove\nh8h7\ntime 1000\notim 1000\ngo\n");
    const std::vector<std::string> moves = engineMoves(run);
    ASSERT_EQ(moves.size(), 1u) << run.output;
    EXPECT_TRUE(referee::setUp("7k/8/8/8/8/8/8/K5R1 w - -"));
    EXPECT_TRUE(referee::play("g1g2"));
    EXPECT_TRUE(referee::play("h8h7"));
    EXPECT_TRUE(referee::play(moves[0])) << moves[0];
    for (const char* command : {"undo", "remove"})
        EXPECT_NE(run.log.find(std::string("-M: ") + command + ": not enough moves to take back"),
                  std::string::npos)
            << command;
}

TEST(Takeback, ATakebackIntoTheBookIsAnsweredFromTheBookAgain) {
    EngineDirectory dir;
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    const EngineRun run = runLikeAGui(
        dir, {{"new\ntime 1000\notim 1000\ne2e4\n", true}, {"remove\ne2e4\n", true}});
    const std::vector<std::string> moves = engineMoves(run);
    ASSERT_EQ(moves.size(), 2u) << run.output;
    EXPECT_TRUE(legalLine({"e2e4", moves[0]}));
    EXPECT_TRUE(legalLine({"e2e4", moves[1]}));
    std::size_t bookMoves = 0;
    for (const std::string& line : linesOf(run.log)) bookMoves += line.rfind("-M: move(book): ", 0) == 0;
    EXPECT_EQ(bookMoves, 2u) << run.log;
}

}  // namespace
