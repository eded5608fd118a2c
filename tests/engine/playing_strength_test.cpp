// The playing levels end to end: a limited engine answers every request a full one does (a
// move in time, a pondering and its hit) under both doors, searches within its level's
// budget, chooses among plausible moves at the weakest level and never past a piece left
// hanging at a middle one, and still mates a bare king within the fifty moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session/playing_strength.h"
#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"

namespace {

constexpr int ReplyTimeout = 120;

// A quiet middlegame where several moves are about as good.
const char* const Middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P1B2/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10";

// The value of a field of a UCI info line ("nodes" gives its node count); -1 when missing.
long long infoField(const std::string& line, const std::string& name) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word != name) continue;
        long long value = -1;
        words >> value;
        return value;
    }
    return -1;
}

class UciEngine {
public:
    UciEngine() {
        engine.send("uci\n");
        EXPECT_TRUE(engine.readUntil("uciok", ReplyTimeout));
    }
    ~UciEngine() {
        engine.send("quit\n");
        engine.waitForExit(ReplyTimeout);
    }
    void send(const std::string& text) { engine.send(text); }
    // The move of the next bestmove line; the lines before it go into `seen`.
    std::string bestMove(std::string& seen) {
        const std::optional<std::string> line = engine.readUntil("bestmove ", ReplyTimeout, &seen);
        EXPECT_TRUE(line.has_value()) << seen;
        if (!line) return {};
        std::istringstream words(*line);
        std::string word, move;
        words >> word >> move;
        return move;
    }
    bool says(const std::string& prefix, std::string& seen) {
        return engine.readUntil(prefix, ReplyTimeout, &seen).has_value();
    }

private:
    EngineDirectory dir;
    EngineSession engine{dir};
};

struct Level {
    const char* setup;  // the options that set it
    int elo;
};
const Level Levels[] = {
    {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1000\n", 1000},
    {"setoption name Skill Level value 10\n", SkillLevelElo(10)},
    {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1800\n", 1800},
};

// Each limited search answers "go" with a legal move within its clock, stays within its
// level's budget (the search checks the count now and then, so a little past it), shows the one
// line the GUI asked for, and after "go ponder" waits for "ponderhit" and then answers.
TEST(PlayingStrength, ALimitedEngineAnswersGoAndPonderAsTheFullOneDoes) {
    for (const Level& level : Levels) {
        SCOPED_TRACE(level.setup);
        UciEngine engine;
        engine.send(level.setup);
        engine.send(std::string("ucinewgame\nposition fen ") + Middlegame + "\n");
        const auto start = std::chrono::steady_clock::now();
        engine.send("go wtime 3000 btime 3000 winc 30 binc 30\n");
        std::string seen;
        const std::string move = engine.bestMove(seen);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::milliseconds(1500)) << seen;
        ASSERT_TRUE(referee::setUp(Middlegame));
        EXPECT_TRUE(referee::play(move)) << move << "\n" << seen;
        EXPECT_EQ(seen.find("multipv"), std::string::npos) << seen;
        std::istringstream lines(seen);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(infoField(line, "nodes"), (long long)(SettingsFor(level.elo).nodes * 3 / 2 + 5000)) << line;

        // The opponent's reply pondered on, then played.
        const std::string reply = referee::legalMoves().front();
        ASSERT_TRUE(referee::play(reply));
        engine.send(std::string("position fen ") + Middlegame + " moves " + move + " " + reply +
                    "\ngo ponder wtime 3000 btime 3000 winc 30 binc 30\nisready\n");
        std::string pondering;
        ASSERT_TRUE(engine.says("readyok", pondering));
        EXPECT_EQ(pondering.find("bestmove"), std::string::npos) << pondering;
        engine.send("ponderhit\n");
        const std::string answer = engine.bestMove(pondering);
        EXPECT_TRUE(referee::play(answer)) << answer << "\n" << pondering;
    }
}

// The same under xboard: the level set through "option", the engine pondering after its move
// ("hard") and answering the expected reply at once or any other after a search.
TEST(PlayingStrength, ALimitedEnginePlaysAndPondersUnderXboard) {
    EngineDirectory dir;
    EngineSession engine{dir};
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send(std::string("option UCI_LimitStrength=1\noption UCI_Elo=1000\nnew\nhard\nlevel 0 1 0\nsetboard ") +
                Middlegame + "\ntime 3000\notim 3000\ngo\n");
    ASSERT_TRUE(referee::setUp(Middlegame));
    for (int moves = 0; moves < 4; ++moves) {
        std::string seen;
        const std::optional<std::string> line = engine.readUntil("move ", ReplyTimeout, &seen);
        ASSERT_TRUE(line.has_value()) << seen;
        ASSERT_TRUE(referee::play(line->substr(5))) << *line << "\n" << seen;
        if (referee::outcome() != referee::Outcome::Going) break;
        const std::string reply = referee::legalMoves().back();
        ASSERT_TRUE(referee::play(reply));
        if (referee::outcome() != referee::Outcome::Going) break;
        engine.send("time 3000\notim 3000\n" + reply + "\n");
    }
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(engine.errors(), "");
}

// The weakest level does not always play its best line, and a middle one always takes a
// queen left hanging, whatever the draw.
TEST(PlayingStrength, TheWeakestLevelVariesItsMovesAndAMiddleOneTakesAHangingQueen) {
    std::set<std::string> played;
    UciEngine weakest;
    weakest.send("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1000\n");
    for (int search = 0; search < 12; ++search) {
        weakest.send(std::string("ucinewgame\nposition fen ") + Middlegame + "\ngo wtime 3000 btime 3000\n");
        std::string seen;
        played.insert(weakest.bestMove(seen));
    }
    EXPECT_GT(played.size(), 1u);

    // Black's queen on g5 is the knight's or the bishop's for nothing.
    const char* const hanging = "r1b1kb1r/pppp1ppp/2n2n2/4p1q1/4P3/2NP1N2/PPP2PPP/R1BQKB1R w KQkq - 0 5";
    UciEngine middle;
    middle.send("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1400\n");
    for (int search = 0; search < 8; ++search) {
        middle.send(std::string("ucinewgame\nposition fen ") + hanging + "\ngo wtime 3000 btime 3000\n");
        std::string seen;
        const std::string move = middle.bestMove(seen);
        EXPECT_EQ(move.substr(2), "g5") << seen;
    }
}

// The defender's king keeps to the centre as long as it can: the move to the square nearest
// the middle of the board, the first such in the referee's order.
std::string centralKingMove() {
    std::string best;
    int bestDistance = 100;
    for (const std::string& move : referee::legalMoves()) {
        const int file = move[2] - 'a', rank = move[3] - '1';
        const int distance = std::abs(2 * file - 7) + std::abs(2 * rank - 7);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = move;
        }
    }
    return best;
}

// The weakest level mates a bare king with a queen or a rook within the fifty moves, the
// defender's king clinging to the centre. Depth bounds each move, so a loaded machine plays the
// same game as an idle one.
TEST(PlayingStrength, TheWeakestLevelMatesABareKingWithinTheFiftyMoves) {
    const char* const endings[] = {"8/8/8/3k4/8/8/8/Q3K3 w - - 0 1", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
                                   "3rk3/8/8/8/8/8/8/4K3 b - - 0 1"};
    for (const char* fen : endings) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(referee::setUp(fen));
        EngineDirectory dir;
        EngineSession engine{dir};
        engine.send(std::string("xboard\nprotover 2\noption Skill Level=0\nnew\nforce\nsetboard ") + fen +
                    "\nsd 10\nst 10\ngo\n");
        int engineMoves = 0;
        std::string seen;
        while (referee::outcome() == referee::Outcome::Going) {
            ASSERT_LT(engineMoves, 50) << seen;
            const std::optional<std::string> line = engine.readUntil("move ", ReplyTimeout, &seen);
            ASSERT_TRUE(line.has_value()) << seen;
            ASSERT_TRUE(referee::play(line->substr(5))) << *line;
            ++engineMoves;
            if (referee::outcome() != referee::Outcome::Going) break;
            const std::string reply = centralKingMove();
            ASSERT_TRUE(referee::play(reply));
            engine.send(reply + "\n");
        }
        EXPECT_EQ(referee::outcome(), referee::Outcome::Mate) << seen;
        engine.send("quit\n");
        engine.waitForExit(ReplyTimeout);
    }
}

}  // namespace
