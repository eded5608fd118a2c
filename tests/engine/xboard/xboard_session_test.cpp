// Whole games through pipes, written the way xboard 4.9 writes to its engines, with every
// move the engine prints checked by a referee game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <random>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Long enough for any search the fast clocks here allow, even in a sanitizer build.
constexpr int ReplyTimeout = 120;

// Reads the engine's next move and plays it in the referee game; fails the test when no move
// comes, when the engine refused a move of ours, or when its move is not legal. The move, or
// nothing after a failure.
std::optional<std::string> engineMoves(EngineSession& engine, const std::string& name) {
    std::string seen;
    const std::optional<std::string> line = engine.readUntil("move ", ReplyTimeout, &seen);
    EXPECT_TRUE(line.has_value()) << name << " gave no move; it said:\n" << seen;
    if (!line) return std::nullopt;
    EXPECT_EQ(seen.find("Illegal move"), std::string::npos) << name << ":\n" << seen;
    const std::string move = line->substr(5);
    const bool legal = referee::play(move);
    EXPECT_TRUE(legal) << name << " played the illegal move " << move;
    if (!legal) return std::nullopt;
    return move;
}

// The opponent's move: a random legal one.
std::string opponentMove(std::mt19937& random) {
    const std::vector<std::string> moves = referee::legalMoves();
    return moves[random() % moves.size()];
}

void startEngine(EngineSession& engine) {
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send("accepted done\n");
    engine.send("accepted setboard\n");
}

// What xboard sends at the start of every game.
void newGame(EngineSession& engine) {
    engine.send("new\nrandom\n");
    engine.send("level 40 1 0\n");
    engine.send("post\n");
    engine.send("hard\n");
    engine.send("easy\n");
    engine.send("force\n");
}

void endGame(EngineSession& engine) {
    // The words of the comment are not commands, however they read.
    engine.send("result 1-0 {White wins on time}\n");
    engine.send("force\n");
}

void quit(EngineSession& engine) {
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    // A GUI merges the engine's standard error into what it reads.
    EXPECT_EQ(engine.errors(), "");
}

// The engine answers our moves until the game ends or it has made `moves` moves; its last
// move gets no answer, so nothing of this game is left to read.
void answerMoves(EngineSession& engine, std::mt19937& random, int moves) {
    for (int i = 0; i < moves; ++i) {
        if (!engineMoves(engine, "the engine")) return;
        if (i == moves - 1 || referee::outcome() != referee::Outcome::Going) return;
        const std::string move = opponentMove(random);
        ASSERT_TRUE(referee::play(move));
        if (referee::outcome() != referee::Outcome::Going) return;
        engine.send("time 300\n");
        engine.send("otim 300\n");
        engine.send(move + "\n");
    }
}

TEST(XboardSession, OneProcessPlaysWhiteBlackAndSetUpGamesInTurn) {
    EngineDirectory dir;
    EngineSession engine(dir);
    std::mt19937 random(5);
    startEngine(engine);

    // The engine plays White.
    newGame(engine);
    ASSERT_TRUE(referee::setUp(StartFen));
    engine.send("computer\n");
    engine.send("black\n");
    engine.send("time 6000\n");
    engine.send("otim 6000\n");
    engine.send("white\n");
    engine.send("go\n");
    answerMoves(engine, random, 5);
    endGame(engine);

    // The engine plays Black: White's move reaches it in force mode.
    newGame(engine);
    ASSERT_TRUE(referee::setUp(StartFen));
    const std::string first = opponentMove(random);
    ASSERT_TRUE(referee::play(first));
    engine.send("time 300\n");
    engine.send("otim 300\n");
    engine.send(first + "\n");
    engine.send("black\n");
    engine.send("go\n");
    answerMoves(engine, random, 5);
    endGame(engine);

    // A set-up position with the engine to move.
    constexpr const char* Middlegame = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
    engine.send("force\n");
    engine.send(std::string("setboard ") + Middlegame + " 4 4\n");
    ASSERT_TRUE(referee::setUp(Middlegame));
    engine.send("computer\n");
    engine.send("time 300\n");
    engine.send("otim 300\n");
    engine.send("go\n");
    answerMoves(engine, random, 4);
    endGame(engine);

    // A set-up position with the opponent to move: its move comes in force mode, then "go".
    constexpr const char* Endgame = "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - -";
    engine.send("force\n");
    engine.send(std::string("setboard ") + Endgame + " 0 1\n");
    ASSERT_TRUE(referee::setUp(Endgame));
    engine.send("computer\n");
    engine.send("time 300\n");
    engine.send("otim 300\n");
    const std::string blackMove = opponentMove(random);
    ASSERT_TRUE(referee::play(blackMove));
    engine.send(blackMove + "\n");
    engine.send("white\n");
    engine.send("go\n");
    answerMoves(engine, random, 4);
    endGame(engine);

    quit(engine);
}

// "test" thinks from the initial position as if its clock held weeks: the search goes on and
// on, its iterations reaching the log, until the process is ended.
TEST(XboardSession, TestThinksFromTheInitialPositionWithoutLimit) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startEngine(engine);
    engine.send("force\ne2e4\ntest\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ReplyTimeout);
    std::string log;
    while (log.find("-E:N= ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = dir.readFile("Drogun.log");
    }
    EXPECT_NE(log.find("-FEN:\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("-E:N= "), std::string::npos) << log;
    // The end of a game it is not: nothing but the book's complaint reached the GUI.
    while (const std::optional<std::string> line = engine.readLine(0))
        EXPECT_EQ(*line, "tellusererror BOOK ERROR!");
    EXPECT_EQ(engine.errors(), "");
}

// One game between two engine processes as xboard runs it between two machines. Ends at a
// mate, a stalemate or a draw the referee finds, or after `plyCap` half-moves.
referee::Outcome playMatchGame(EngineSession& white, EngineSession& black, int plyCap) {
    newGame(white);
    newGame(black);
    EXPECT_TRUE(referee::setUp(StartFen));
    white.send("computer\n");
    black.send("computer\n");
    white.send("time 200\notim 200\n");
    white.send("white\ngo\n");
    bool blackStarted = false;
    EngineSession* mover = &white;
    EngineSession* waiting = &black;
    for (int ply = 0; ply < plyCap; ++ply) {
        const std::optional<std::string> move = engineMoves(*mover, mover == &white ? "white" : "black");
        if (!move) return referee::Outcome::Going;
        if (const referee::Outcome outcome = referee::outcome(); outcome != referee::Outcome::Going)
            return outcome;
        // At the cap the move is not handed on, so no reply is left to read in the next game.
        if (ply == plyCap - 1) break;
        // Hand the move on; the second engine is told to start thinking after the first move.
        waiting->send("time 200\notim 200\n");
        waiting->send(*move + "\n");
        if (!blackStarted) {
            waiting->send("black\ngo\n");
            blackStarted = true;
        }
        std::swap(mover, waiting);
    }
    return referee::Outcome::Going;
}

TEST(XboardSession, TwoEnginesPlayTwoGamesUnderAReferee) {
    EngineDirectory dirA, dirB;
    EngineSession a(dirA), b(dirB);
    startEngine(a);
    startEngine(b);
    for (int game = 0; game < 2; ++game) {
        EngineSession& white = game == 0 ? a : b;
        EngineSession& black = game == 0 ? b : a;
        const referee::Outcome outcome = playMatchGame(white, black, 160);
        std::printf("game %d ended: %s\n", game + 1,
                    outcome == referee::Outcome::Mate        ? "mate"
                    : outcome == referee::Outcome::Stalemate ? "stalemate"
                    : outcome == referee::Outcome::Draw      ? "draw"
                                                             : "move cap");
        if (::testing::Test::HasFailure()) break;
        endGame(a);
        endGame(b);
    }
    quit(a);
    quit(b);
}

}  // namespace
