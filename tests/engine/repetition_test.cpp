// Repetitions in the game, end to end: only a game drawn by rule stops the engine from
// searching, a position seen once before is searched like any other, and the engine still
// repeats when a draw is the best it can get.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/engine_process.h"
#include "support/handshake.h"

namespace {


// A won ending: queen and king against king, white to move.
constexpr const char* QueenEnding = "7k/8/8/8/8/8/2Q5/K7 w - -";
const std::string QueenShuffle = "c2c3\nh8g8\nc3c2\ng8h8\n";  // back where it began

// White, a rook down, holds the draw only by checking for ever: Qh5+ Kg8 Qe8+ Kh7 Qh5+ ...
constexpr const char* PerpetualCheck = "8/6pk/8/7Q/8/1q6/r4PPP/6K1 b - -";
const std::string CheckCycle = "h7g8\nh5e8\ng8h7\ne8h5\n";

// Clocks in centiseconds; the engine spends a fortieth of its clock on a move. The mate needs
// thirteen plies, which a sanitizer build takes long to reach, and a search that finds a mate
// stops at once; a draw is seen at the first iteration.
constexpr const char* ClockForTheMate = "480000";  // two minutes a move
constexpr const char* ShortClock = "4000";         // a second a move

// The engine set up, given moves in force mode, then asked to move.
EngineRun playAfter(const EngineDirectory& dir, const char* fen, const std::string& moves,
                    const char* clock) {
    const std::string input = std::string("xboard\nsetboard ") + fen + "\nforce\n" + moves +
                              "time " + clock + "\notim " + clock + "\ngo\nquit\n";
    const EngineRun run = dir.run(input, 300);
    EXPECT_FALSE(run.timedOut) << input;
    EXPECT_EQ(run.exitStatus, 0) << input;
    EXPECT_EQ(run.log.find("Illegal"), std::string::npos) << run.log;
    return run;
}

// The score of the Log's "move ...\tscore: ..." line.
int loggedScore(const std::string& log) {
    const std::size_t at = log.find("\tscore: ");
    EXPECT_NE(at, std::string::npos) << log;
    return at == std::string::npos ? 0 : std::stoi(log.substr(at + 8));
}

constexpr int MateBase = 8100;
constexpr int DeepestMate = MateBase - 63;

TEST(Repetition, AWonPositionSeenOnceBeforeIsSearchedToTheMate) {
    EngineDirectory dir;
    const EngineRun run = playAfter(dir, QueenEnding, QueenShuffle, ClockForTheMate);
    EXPECT_GE(loggedScore(run.log), DeepestMate) << run.log;
    EXPECT_NE(run.log.find("--- MATE: "), std::string::npos) << run.log;
    // The move it played leaves the cycle: not the queen's way back.
    EXPECT_EQ(said(run).find("move c2c3\n"), std::string::npos) << said(run);
}

// The engine's move at a position seen once before brings the third occurrence of the
// position after it: a draw, which it announces.
TEST(Repetition, ALosingSideStillRepeatsIntoTheDrawByPerpetualCheck) {
    EngineDirectory dir;
    const EngineRun run =
        playAfter(dir, PerpetualCheck, CheckCycle + "h7g8\nh5e8\ng8h7\n", ShortClock);
    EXPECT_EQ(said(run), "move e8h5\n1/2-1/2 {Draw by ...(3)}\n") << run.log;
    EXPECT_EQ(loggedScore(run.log), 0);
}

// The third occurrence on the board: the game is drawn, and every iteration ends at the root
// after one node.
TEST(Repetition, AThirdOccurrenceOnTheBoardEndsTheSearchAtOnce) {
    EngineDirectory dir;
    const EngineRun run = playAfter(dir, QueenEnding, QueenShuffle + QueenShuffle, ShortClock);
    EXPECT_NE(run.log.find("-E:N= 1\t2:\t0\t"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("-E:N= 62\t63:\t0\t"), std::string::npos) << run.log;
    EXPECT_EQ(loggedScore(run.log), 0);
}

}  // namespace
