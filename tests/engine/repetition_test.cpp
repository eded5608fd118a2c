// Repetitions and the fifty-move count in the game, end to end: a position seen once before
// is searched like any other, a move the table remembers from an earlier visit is not played
// back into a repetition unsearched, a game already drawn by rule is still searched for its
// best move, the engine still repeats when a draw is the best it can get, and a FEN's
// half-move clock counts toward the fifty moves.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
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
                              "time " + clock + "\notim " + clock + "\ngo\n";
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

// A won ending for Black, which it reaches a second time after its own move and the
// opponent's return. The first visit's search leaves its verdict and move in the table; at the
// second visit that move goes back to a position seen before, a draw the opponent can take.
constexpr const char* WonForBlack = "8/p4kpp/2p5/1p3p2/7P/PQ1Pr3/P4nq1/1KR5 b - - 0 40";
// Long enough for any reply here, even in a sanitizer build.
constexpr int ReplyTimeout = 120;

// The engine's next "move" line, its move text; the lines before it go into seen.
std::string nextMove(EngineSession& engine, std::string& seen) {
    const std::optional<std::string> line = engine.readUntil("move ", ReplyTimeout, &seen);
    EXPECT_TRUE(line.has_value()) << "no move; it said:\n" << seen;
    return line ? line->substr(5) : std::string();
}

struct Revisit {
    const char* firstClock;  // for the first visit's search: deep, so its entry is deep
    const char* secondClock;  // for the second: far too short to pass that depth again
};

// The move the engine makes at its first visit depends on how deep it gets (f7f6, e3e6, f7g6
// and f7f8 are all seen): the opponent and the test play whichever it was back, and at the
// second visit the engine must find that the same move now hands over a draw.
TEST(Repetition, AtASecondVisitTheTablesOldMoveIsNotPlayedBackIntoTheRepetition) {
    const Revisit cases[] = {{"3000", "300"}, {"6000", "300"}};
    for (const Revisit& c : cases) {
        SCOPED_TRACE(c.firstClock);
        EngineDirectory dir;
        EngineSession engine(dir);
        engine.send("xboard\nprotover 2\n");
        ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
        engine.send(std::string("setboard ") + WonForBlack + "\nlevel 40 5 0\ntime " + c.firstClock +
                    "\notim " + c.firstClock + "\ngo\n");
        std::string seen;
        const std::string first = nextMove(engine, seen);
        ASSERT_EQ(first.size(), 4u) << first;
        // White's queen steps aside and back; Black's man goes back where it came from.
        const std::string back = first.substr(2, 2) + first.substr(0, 2);
        engine.send("force\nb3c3\n" + back + "\nc3b3\ntime " + c.secondClock + "\notim " +
                    c.secondClock + "\ngo\n");
        const std::string second = nextMove(engine, seen);
        EXPECT_EQ(seen.find("Illegal move"), std::string::npos) << seen;
        EXPECT_NE(second, first) << "the first visit's move again, into the repetition";
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
        const std::string log = dir.readFile("Drogun.log");
        // The second search began again at depth 2 and did not take the table's old verdict.
        const std::size_t secondSearch = log.rfind("-FEN:");
        ASSERT_NE(secondSearch, std::string::npos) << log;
        EXPECT_NE(log.find("-E:N= ", secondSearch), std::string::npos) << log;
        EXPECT_NE(log.find("\t2:\t", secondSearch), std::string::npos) << log.substr(secondSearch);
    }
}

// A UCI session: the moves of each "position" as given, and the engine's answer to "go".
class UciRepetition : public ::testing::Test {
protected:
    EngineDirectory dir;
    EngineSession engine{dir, {"--uci"}};

    void SetUp() override {
        engine.send("uci\nisready\n");
        ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout));
    }

    // The best move; the info lines before it go into info.
    std::string search(const std::string& position, const std::string& go, std::string& info) {
        engine.send(position + "\n" + go + "\n");
        const std::optional<std::string> line = engine.readUntil("bestmove ", ReplyTimeout, &info);
        EXPECT_TRUE(line.has_value()) << "no bestmove; it said:\n" << info;
        // The move alone, without the reply it expects ("ponder ...").
        return line ? line->substr(9, line->find(' ', 9) - 9) : std::string();
    }
};

// The last "info depth" line with a principal variation: its words after "pv".
std::vector<std::string> lastPv(const std::string& info) {
    std::vector<std::string> pv;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" pv ");
        if (line.rfind("info depth ", 0) != 0 || at == std::string::npos) continue;
        pv.clear();
        std::istringstream words(line.substr(at + 4));
        for (std::string word; words >> word;) pv.push_back(word);
    }
    return pv;
}

struct DrawnRoot {
    const char* name;
    const char* position;
    const char* avoid;  // a move the engine must not play (the first legal move, a blunder)
    const char* best;   // the move it must play, or null when several are as good
};

// The game is already drawn by rule when the engine is to move; a GUI that plays on still gets
// the best move the search finds, with real thinking, never a stand-in.
TEST_F(UciRepetition, AGameDrawnByRuleIsStillSearchedForItsBestMove) {
    const DrawnRoot cases[] = {
        // The queens' shuffle brings the position a third time; f3g5 (the first legal move)
        // loses the knight.
        {"third occurrence",
         "position fen r1bq1rk1/pp2bpp1/2n1pn1p/3p2p1/3P4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9 moves "
         "d1d2 d8d7 d2d1 d7d8 d1d2 d8d7 d2d1 d7d8",
         "f3g5", nullptr},
        // A hundred half-moves without a capture or pawn move, counted from the FEN's clock;
        // the black queen hangs, and only the capture leaves the drawn count behind.
        {"fifty moves", "position fen 4k3/8/8/3q4/8/8/3R4/4K3 w - - 100 90", nullptr, "d2d5"},
        {"fifty moves reached on the board",
         "position fen 4k3/8/8/3q4/8/8/3R4/4K3 w - - 96 88 moves e1f1 e8f8 f1e1 f8e8", nullptr, "d2d5"},
    };
    for (const DrawnRoot& c : cases) {
        SCOPED_TRACE(c.name);
        std::string info;
        const std::string move = search(c.position, "go depth 5", info);
        if (c.avoid) {
            EXPECT_NE(move, c.avoid) << info;
        }
        if (c.best) {
            EXPECT_EQ(move, c.best) << info;
        }
        // Thinking lines of real iterations, down to depth 5, with the move in front.
        EXPECT_NE(info.find("info depth 5 "), std::string::npos) << info;
        const std::vector<std::string> pv = lastPv(info);
        ASSERT_FALSE(pv.empty()) << info;
        EXPECT_EQ(pv.front(), move) << info;
    }
}

// Analysis of the same drawn position thinks for real: every line has a move to show, and the
// depths grow one by one instead of running to the end at once with nothing.
TEST(Repetition, AnalysisOfAGameDrawnByRepetitionShowsRealThinking) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send(
        "setboard r1bq1rk1/pp2bpp1/2n1pn1p/3p2p1/3P4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9\nforce\n"
        "d1d2\nd8d7\nd2d1\nd7d8\nd1d2\nd8d7\nd2d1\nd7d8\npost\nanalyze\n");
    int lines = 0;
    for (int depth = 0; depth < 5;) {
        const std::optional<std::string> line = engine.readLine(ReplyTimeout);
        ASSERT_TRUE(line.has_value()) << "no thinking past depth " << depth;
        if (line->empty() || line->front() < '0' || line->front() > '9') continue;
        std::istringstream fields(*line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        ASSERT_GE(words.size(), 5u) << "a thinking line without a move: " << *line;
        depth = std::stoi(words[0]);
        EXPECT_LT(depth, 10) << *line;
        ++lines;
    }
    EXPECT_LT(lines, 10);
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// The queen wins at once; shuffling it back and forth has brought the position a third time.
// The search does not stop at the draw: it finds the way on and leaves the shuffle.
TEST_F(UciRepetition, AWonPositionOnTheBoardAThirdTimeIsPlayedOn) {
    std::string info;
    const std::string move = search(
        "position fen 7k/8/8/8/8/8/2Q5/K7 w - - 0 1 moves c2c3 h8g8 c3c2 g8h8 c2c3 h8g8 c3c2 g8h8",
        "go depth 6", info);
    EXPECT_NE(move, "c2c3") << info;  // back into a position seen twice
    EXPECT_NE(info.find("info depth 6 score cp "), std::string::npos) << info;
    const std::size_t at = info.rfind("score cp ");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_GT(std::stoi(info.substr(at + 9)), 500) << info;
}

// The FEN's half-move clock counts toward the fifty moves: at 99, every move of a queen up
// (none of them a capture or pawn move) completes the hundred and draws.
TEST(Repetition, TheFensHalfMoveClockCountsTowardTheFiftyMoves) {
    struct ClockCase {
        const char* clock;
        bool drawn;
    };
    for (const ClockCase& c : {ClockCase{"99", true}, ClockCase{"0", false}}) {
        SCOPED_TRACE(c.clock);
        EngineDirectory dir;
        const std::string fen = std::string("7k/8/8/8/4K3/8/2Q5/8 w - - ") + c.clock + " 80";
        const EngineRun run = playAfter(dir, fen.c_str(), "", ShortClock);
        if (c.drawn) {
            EXPECT_EQ(loggedScore(run.log), 0) << run.log;
        } else {
            EXPECT_GT(loggedScore(run.log), 500) << run.log;
        }
    }
}

}  // namespace
