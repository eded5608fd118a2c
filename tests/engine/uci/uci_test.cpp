// The UCI front door end to end: the real binary started with --uci, driven through pipes the
// way a UCI GUI drives it, every bestmove checked by a referee game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"
#include "support/source_tree.h"

namespace {

using Clock = std::chrono::steady_clock;
// Long enough for any search here, even in a sanitizer build.
constexpr int ReplyTimeout = 120;

class Uci : public ::testing::Test {
protected:
    EngineDirectory dir;
    EngineSession engine{dir, {"--uci"}};

    void handshake() {
        engine.send("uci\nisready\n");
        ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout));
    }

    // The move of the next "bestmove" line, without the reply it expects ("ponder ..."); every
    // line before it goes into seen.
    std::string bestMove(std::string* seen = nullptr) {
        const std::optional<std::string> line = engine.readUntil("bestmove ", ReplyTimeout, seen);
        EXPECT_TRUE(line.has_value()) << "no bestmove";
        return line ? line->substr(9, line->find(' ', 9) - 9) : std::string();
    }

    void expectLegal(const char* fen, const std::vector<std::string>& moves, const std::string& move) {
        ASSERT_TRUE(referee::setUp(fen));
        for (const std::string& played : moves) ASSERT_TRUE(referee::play(played)) << played;
        EXPECT_TRUE(referee::play(move)) << "bestmove " << move << " is not legal";
    }
};

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST_F(Uci, IdentifiesItselfAndAnswersIsready) {
    engine.send("uci\n");
    const std::optional<std::string> name = engine.readLine(ReplyTimeout);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->rfind("id name Drogun ", 0), 0u) << *name;
    const std::optional<std::string> author = engine.readLine(ReplyTimeout);
    ASSERT_TRUE(author);
    EXPECT_EQ(author->rfind("id author ", 0), 0u) << *author;
    // The options come between the name and uciok.
    EXPECT_TRUE(engine.readUntil("uciok", ReplyTimeout));
    engine.send("isready\n");
    EXPECT_EQ(engine.readLine(ReplyTimeout), "readyok");
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(engine.errors(), "");
    const std::string log = dir.readFile("Drogun.log");
    EXPECT_NE(log.find("::cmd:: uci\n::cmd:: isready\n::cmd:: quit\n"), std::string::npos) << log;
}

TEST_F(Uci, ClockGivesALegalMoveWithinItAndThinkingLines) {
    handshake();
    const auto start = Clock::now();
    engine.send("position startpos moves e2e4\ngo wtime 10000 btime 10000 winc 0 binc 0\n");
    std::string seen;
    const std::string move = bestMove(&seen);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LT(elapsed.count(), 10000) << "black's clock ran out";
    expectLegal(StartFen, {"e2e4"}, move);
    // Without a book file, the GUI hears of it as UCI allows, and the search answers.
    EXPECT_NE(seen.find("info string no opening book"), std::string::npos) << seen;
    EXPECT_NE(seen.find("info depth 2 score cp "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" nodes "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" pv "), std::string::npos) << seen;
    const std::string log = dir.readFileOnceItHas("Drogun.log", "move " + move + "\tscore: ");
    EXPECT_NE(log.find("::cmd:: position\n::cmd:: startpos\n::cmd:: moves\n::cmd:: e2e4\n"),
              std::string::npos);
    EXPECT_NE(log.find("-FEN:\t"), std::string::npos) << "the search is logged as in xboard play";
    EXPECT_NE(log.find("move " + move + "\tscore: "), std::string::npos) << log;
}

// The book is in the table whenever the start position is set up anew: as the GUI's first
// position (the quiet start-up one has no book), after the table was emptied with it, and in a
// new game. Each time the same position is sent, which only a kept game would go on from.
TEST_F(Uci, BookMoveIsAnsweredAtOnce) {
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    handshake();
    for (const char* before : {"", "setoption name Hash value 16\n", "ucinewgame\n"}) {
        engine.send(std::string(before) + "position startpos\ngo wtime 60000 btime 60000\n");
        std::string seen;
        const std::string move = bestMove(&seen);
        expectLegal(StartFen, {}, move);
        // No search for a book move: its one line has no nodes.
        EXPECT_EQ(seen.find("info depth"), seen.find("info depth 1 score cp 0 time 0 nodes 0 nps 0 pv " + move + "\n"))
            << before << seen;
        EXPECT_EQ(seen.find("info depth", seen.find("info depth") + 1), std::string::npos) << before << seen;
        const std::string bookLine = "-M: move(book): " + move + "\n";
        EXPECT_NE(dir.readFileOnceItHas("Drogun.log", bookLine).find(bookLine), std::string::npos) << before;
    }
}

TEST_F(Uci, InfiniteSearchAnswersIsreadyAtOnceAndBestmoveOnlyAfterStop) {
    handshake();
    engine.send("position startpos moves d2d4 d7d5\ngo infinite\n");
    ASSERT_TRUE(engine.readUntil("info depth", ReplyTimeout));
    engine.send("isready\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout, &seen));
    EXPECT_EQ(seen.find("bestmove"), std::string::npos) << "isready waited for the search:\n" << seen;
    // Still thinking: nothing but info lines until stop.
    EXPECT_FALSE(engine.readUntil("bestmove", 1)) << "an infinite search answered by itself";
    engine.send("stop\n");
    expectLegal(StartFen, {"d2d4", "d7d5"}, bestMove());
    engine.send("isready\n");
    EXPECT_TRUE(engine.readUntil("readyok", ReplyTimeout));
}

TEST_F(Uci, InfiniteSearchThatFindsAMateStillWaitsForStop) {
    handshake();
    engine.send("position fen k7/8/2K5/8/8/8/8/7R w - - 0 1\ngo infinite\n");
    std::string seen;
    EXPECT_FALSE(engine.readUntil("bestmove", 2, &seen));
    EXPECT_NE(seen.find("score mate 2"), std::string::npos) << seen;
    engine.send("stop\n");
    expectLegal("k7/8/2K5/8/8/8/8/7R w - -", {}, bestMove());
}

TEST_F(Uci, MateInTwoIsAnnouncedInMoves) {
    handshake();
    // 1.Kb6 Kb8 2.Rh8# or 1.Kc7 Ka7 2.Ra1#; no mate in one.
    engine.send("position fen k7/8/2K5/8/8/8/8/7R w - - 0 1\ngo depth 6\n");
    std::string seen;
    const std::string move = bestMove(&seen);
    expectLegal("k7/8/2K5/8/8/8/8/7R w - -", {}, move);
    EXPECT_NE(seen.find("score mate 2 "), std::string::npos) << seen;
    EXPECT_TRUE(move == "c6b6" || move == "c6c7") << move;
}

TEST_F(Uci, MatedSideAnswersBestmove0000) {
    handshake();
    engine.send("position fen k7/1Q6/1K6/8/8/8/8/8 b - - 0 1\ngo wtime 1000 btime 1000\n");
    EXPECT_EQ(bestMove(), "0000");
    engine.send("position fen 7k/5K2/6Q1/8/8/8/8/8 b - - 0 1\ngo depth 4\n");
    EXPECT_EQ(bestMove(), "0000") << "stalemate";
}

TEST_F(Uci, IllegalMoveIsReportedAndTheRestIgnored) {
    handshake();
    engine.send("position startpos moves e2e4 e7e5 e2e4 d2d4\ngo depth 3\n");
    std::string seen;
    const std::string move = bestMove(&seen);
    EXPECT_NE(seen.find("info string illegal move e2e4\n"), std::string::npos) << seen;
    // White to move after 1.e4 e5: neither the illegal move nor d2d4 was played.
    expectLegal(StartFen, {"e2e4", "e7e5"}, move);
    EXPECT_NE(dir.readFile("Drogun.log").find("-M: Illegal move: e2e4\n"), std::string::npos);
    // Neither a word that is no move at all nor an illegal position plays anything.
    // Nor does a move with junk after it: it is not read as the move it starts with.
    engine.send("position startpos moves e2e4 xyz\nposition startpos moves g1f3zzz\n"
                "position fen 8/8/8/8/8/8/8/8 w - - 0 1\nisready\n");
    seen.clear();
    ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout, &seen));
    EXPECT_NE(seen.find("info string illegal move xyz\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("info string illegal move g1f3zzz\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("info string illegal position; the position stays\n"), std::string::npos) << seen;
}

TEST_F(Uci, GameGoesOnMoveByMoveAsAGuiSendsIt) {
    handshake();
    // Each position repeats the game so far with one move more; a new game starts afresh.
    std::vector<std::string> moves;
    std::string list;
    for (int ply = 0; ply < 6; ++ply) {
        engine.send("position startpos" + (list.empty() ? "" : " moves" + list) +
                    "\ngo wtime 2000 btime 2000 winc 100 binc 100\n");
        const std::string move = bestMove();
        expectLegal(StartFen, moves, move);
        moves.push_back(move);
        list += " " + move;
    }
    engine.send("ucinewgame\nposition fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4\ngo movetime 200\n");
    expectLegal("4k3/8/8/8/8/8/4P3/4K3 w - -", {"e2e4"}, bestMove());
}

// Lasker v Thomas, London 1912, up to 12... Kh6, where 13. Neg4+ mates in five. A search of
// three plies sees no mate there on its own; after a search of the position one move on, a GUI
// stepping back (or a review going over the game again) finds it through the table, until a
// new game empties the table.
TEST_F(Uci, SteppingBackInTheGameKeepsWhatTheSearchLearnt) {
    const std::string before =
        "position startpos moves d2d4 e7e6 g1f3 f7f5 b1c3 g8f6 c1g5 f8e7 g5f6 e7f6 e2e4 f5e4 "
        "c3e4 b7b6 f3e5 e8g8 f1d3 c8b7 d1h5 d8e7 h5h7 g8h7 e4f6 h7h6";
    handshake();
    std::string seen;
    engine.send(before + " e5g4\ngo depth 8\n");
    bestMove(&seen);
    EXPECT_NE(seen.find("score mate -4"), std::string::npos) << seen;
    for (const std::string first : {"", "ucinewgame\n"}) {
        seen.clear();
        engine.send(first + before + "\ngo depth 3\n");
        const std::string move = bestMove(&seen);
        const bool kept = first.empty();
        EXPECT_EQ(seen.find("score mate 5") != std::string::npos, kept) << first << seen;
        if (kept) {
            EXPECT_EQ(move, "e5g4") << seen;
        }
    }
    EXPECT_NE(dir.readFileOnceItHas("Drogun.log", "took back").find("-M: position: took back e5g4"),
              std::string::npos);
}

TEST_F(Uci, QuitDuringASearchEndsTheEngineAtOnce) {
    handshake();
    engine.send("position startpos\ngo infinite\n");
    ASSERT_TRUE(engine.readUntil("info depth", ReplyTimeout));
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(30), 0);
    EXPECT_EQ(engine.errors(), "");
}

TEST_F(Uci, EndOfInputDuringASearchEndsTheEngine) {
    handshake();
    engine.send("position startpos\ngo depth 60\n");
    ASSERT_TRUE(engine.readUntil("info depth", ReplyTimeout));
    EXPECT_EQ(engine.waitForExit(30), 0);
}

TEST(UciOption, WithoutItTheHandshakeIsTheXboardOneByteForByte) {
    EngineDirectory dir;
    const EngineRun xboard = dir.run("xboard\nprotover 2\nquit\n");
    EXPECT_EQ(xboard.output, Features);
}

}  // namespace

namespace {

// UCI GUIs and test frameworks start an engine without arguments and open with "uci".
TEST(UciDoor, TheFirstWordUciChoosesItWithoutTheOption) {
    EngineDirectory dir;
    const EngineRun run = dir.run("uci\nisready\nposition startpos moves e2e4\ngo depth 2\n", 60);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output.rfind("id name Drogun ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("uciok\nreadyok\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nbestmove "), std::string::npos) << run.output;
}

// What a GUI may get wrong: each is told with an info string and the position before it stays.
TEST(UciDoor, BadPositionsAreToldAndTheLastGoodOneStays) {
    EngineDirectory dir;
    const EngineRun run = dir.run(
        "uci\nposition startpos moves e2e4\n"
        "position fen 4k4/8/8/8/8/8/8/4K3 w - - 0 1\nposition\nposition fen\nposition fen moves e7e5\n"
        "go depth 3\n", 60);
    EXPECT_EQ(run.exitStatus, 0);
    std::size_t told = 0;
    for (std::size_t at = run.output.find("info string "); at != std::string::npos;
         at = run.output.find("info string ", at + 1))
        told += run.output.compare(at, 27, "info string no opening book") != 0;
    EXPECT_EQ(told, 4u) << run.output;
    const std::size_t at = run.output.find("bestmove ");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_TRUE(referee::setUp(StartFen));
    ASSERT_TRUE(referee::play("e2e4"));
    EXPECT_TRUE(referee::play(run.output.substr(at + 9, run.output.find_first_of(" \n", at + 9) - at - 9))) << run.output;
}

// Only White's clock, with Black to move: the clock there is the one to go by, not "think
// for ever"; and every go says something before its bestmove.
TEST(UciDoor, OneClockForBlackStillEndsAndInfoComesFirst) {
    EngineDirectory dir;
    const EngineRun run = dir.run("uci\nposition startpos moves e2e4\ngo wtime 3000\n", 60);
    EXPECT_FALSE(run.timedOut);
    const std::size_t best = run.output.find("bestmove ");
    ASSERT_NE(best, std::string::npos) << run.output;
    EXPECT_NE(run.output.rfind("\ninfo ", best), std::string::npos) << run.output;
}

// The options a GUI or a test framework sets: announced; Threads takes only its one value.
TEST(UciDoor, PonderThreadsAndHashAreAnnouncedAndOtherValuesRefused) {
    EngineDirectory dir;
    const EngineRun run = dir.run(
        "uci\nsetoption name Threads value 1\nsetoption name Hash value 1\nsetoption name Ponder value true\n"
        "setoption name Threads value 4\nsetoption name Style value risky\nisready\n", 60);
    EXPECT_NE(run.output.find("option name Ponder type check default false\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("option name Threads type spin default 1 min 1 max 1\n"), std::string::npos);
    EXPECT_NE(run.output.find("option name Hash type spin default 64 min 1 max "), std::string::npos);
    const std::string after = run.output.substr(run.output.find("uciok\n"));
    EXPECT_EQ(after,
              "uciok\ninfo string option Threads refused: Drogun searches with one thread\n"
              "info string option Style refused: no such option\nreadyok\n");
}

// "go ponder" thinks without answering until "ponderhit" (then under its clock) or "stop"
// (then at once); bestmove names the reply it expects.
TEST(UciDoor, PonderUntilPonderhitOrStop) {
    for (const char* end : {"ponderhit", "stop"}) {
        EngineDirectory dir;
        EngineSession engine(dir, {"--uci"});
        engine.send("uci\nisready\n");
        ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout));
        engine.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 moves f1c4\n"
                    "go ponder wtime 2000 btime 2000\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.send("isready\n");
        std::string seen;
        ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout, &seen));
        EXPECT_EQ(seen.find("bestmove"), std::string::npos) << end << ": an answer while pondering";
        engine.send(std::string(end) + "\n");
        seen.clear();
        const std::optional<std::string> best = engine.readUntil("bestmove ", ReplyTimeout, &seen);
        ASSERT_TRUE(best) << end;
        EXPECT_TRUE(std::regex_match(*best, std::regex(R"(bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?)")))
            << *best;
        EXPECT_NE(best->find(" ponder "), std::string::npos) << *best;
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
}

}  // namespace
