// Commands that wait for the engine's move, end to end through the binary: a word held back for
// the move keeps no word behind it waiting that the engine carries out at once, and what was
// held is carried out, in order, once the move is played; the old way of setting up a position
// ("edit") sets up the position it describes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ReplyTimeout = 120;
// "At once" against a budget of minutes: far above any reply's time on a loaded machine, far
// below the budget.
constexpr auto AtOnce = std::chrono::seconds(30);

// White to move, with one move in a session that gives it minutes.
void startLongThink(EngineSession& engine) {
    engine.send("xboard\nprotover 2\nnew\nforce\n"
                "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4\n"
                "level 1 30 0\ntime 180000\notim 180000\ngo\n");
}

// The engine's next line that starts with one of these words, or nothing.
std::optional<std::string> nextReply(EngineSession& engine, std::string& seen) {
    const auto deadline = Clock::now() + std::chrono::seconds(ReplyTimeout);
    while (Clock::now() < deadline) {
        const std::optional<std::string> line = engine.readLine(ReplyTimeout);
        if (!line) return std::nullopt;
        seen += *line + "\n";
        for (const char* word : {"move ", "pong ", "Error", "Illegal"})
            if (line->rfind(word, 0) == 0) return line;
    }
    return std::nullopt;
}

TEST(HeldCommands, AWordHeldForTheMoveKeepsNoImmediateWordWaiting) {
    EngineDirectory dir;
    for (const char* held : {"draw", "name Some Player", "rating 2200 1900", "sd 30", "bk"}) {
        SCOPED_TRACE(held);
        {
            // "?": the move now, then the held words in their order ("ping" is held too).
            EngineSession engine(dir);
            startLongThink(engine);
            engine.send(std::string(held) + "\nping 5\n?\n");
            const auto start = Clock::now();
            std::string seen;
            const std::optional<std::string> move = nextReply(engine, seen);
            ASSERT_TRUE(move.has_value()) << seen;
            EXPECT_EQ(move->rfind("move ", 0), 0u) << seen;
            EXPECT_LT(Clock::now() - start, AtOnce) << seen;
            EXPECT_EQ(nextReply(engine, seen), "pong 5") << seen;
            engine.send("quit\n");
            EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
        }
        {
            // "new": the old game's move is never printed into the new one.
            EngineSession engine(dir);
            startLongThink(engine);
            engine.send(std::string(held) + "\nnew\nping 6\n");
            const auto start = Clock::now();
            std::string seen;
            EXPECT_EQ(nextReply(engine, seen), "pong 6") << seen;
            EXPECT_LT(Clock::now() - start, AtOnce) << seen;
            engine.send("quit\n");
            EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
        }
        {
            // "quit": the engine leaves at once, without the move.
            EngineSession engine(dir);
            startLongThink(engine);
            engine.send(std::string(held) + "\nquit\n");
            const auto start = Clock::now();
            EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
            EXPECT_LT(Clock::now() - start, AtOnce);
        }
    }
}

// What was held is carried out once the move is played, as if it had come after it: here a
// depth limit (depth 3), which the next move's search then keeps.
TEST(HeldCommands, WhatWasHeldIsCarriedOutAfterTheMove) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startLongThink(engine);
    engine.send("sd 3\nping 1\n?\n");
    std::string seen;
    const std::optional<std::string> move = nextReply(engine, seen);
    ASSERT_TRUE(move.has_value()) << seen;
    ASSERT_EQ(move->rfind("move ", 0), 0u) << seen;
    EXPECT_EQ(nextReply(engine, seen), "pong 1") << seen;
    seen.clear();
    engine.send("post\na7a6\n");
    const std::optional<std::string> reply = nextReply(engine, seen);
    ASSERT_TRUE(reply.has_value()) << seen;
    EXPECT_EQ(reply->rfind("move ", 0), 0u) << seen;
    EXPECT_NE(seen.rfind("4 ", 0), 0u) << seen;
    EXPECT_EQ(seen.find("\n4 "), std::string::npos) << "searched past the depth limit:\n" << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// A move asked for with "?" is a move like any other: with "hard" the engine ponders after it.
TEST(HeldCommands, APonderingFollowsAMoveAskedFor) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startLongThink(engine);
    engine.send("hard\n?\n");
    std::string seen;
    const std::optional<std::string> move = nextReply(engine, seen);
    ASSERT_TRUE(move.has_value()) << seen;
    ASSERT_EQ(move->rfind("move ", 0), 0u) << seen;
    const std::string log = dir.readFileOnceItHas("Drogun.log", "-M: pondering on ");
    EXPECT_NE(log.find("-M: pondering on "), std::string::npos) << log;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// "edit" ... ".": the men put on the board are the position, the side to move is kept, castling
// is open to a king and rook at home, and the engine moves from there.
TEST(HeldCommands, EditSetsUpThePositionItDescribes) {
    struct Case {
        const char* commands;
        const char* fen;  // the position logged as set up
    };
    const Case cases[] = {
        {"new\nforce\nedit\n#\nKe1\nQa3\nc\nKe8\n.\n", "4k3/8/8/8/8/Q7/8/4K3 w - - 0 1"},
        // xboard's way to a Black move: a move first, then the edit.
        {"new\nforce\na2a3\nedit\n#\nKe1\nRh1\nRa1\nc\nKe8\nRa8\nPh7\n.\n", "r3k3/7p/8/8/8/8/8/R3K2R b KQq - 0 1"},
        // Without "#" the edit starts from the position as it stands; "x" empties a square.
        {"new\nforce\nedit\nxe2\nPe4\n.\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        const EngineRun run = runLikeAGui(dir, {{std::string(c.commands) + "sd 2\ngo\n", true}});
        EXPECT_EQ(run.output.find("Illegal move"), std::string::npos) << c.commands << run.output;
        EXPECT_EQ(run.output.find("Error ("), std::string::npos) << c.commands << run.output;
        EXPECT_NE(run.log.find("-M: edited position " + std::string(c.fen) + "\n"), std::string::npos)
            << c.commands << run.log;
        EXPECT_NE(run.output.find("\nmove "), std::string::npos) << c.commands << run.output;
    }
    // A word that is no edit command is answered and changes nothing; castling is a move there.
    EngineDirectory dir;
    const EngineRun run =
        dir.run("xboard\nprotover 2\nnew\nforce\nedit\n#\nKe1\nRh1\nc\nKe8\nZz9\n.\ne1g1\nquit\n");
    EXPECT_NE(run.output.find("Error (not an edit command): Zz9\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Illegal move"), std::string::npos) << run.output;
}

}  // namespace
