// Bad input at the xboard door, end to end through the binary: every word shaped like a move
// that is not a legal move gets "Illegal move", a clock command whose number does not read
// gets "Error (bad number)" and changes nothing, the commands the engine has no use for stay
// silent, and a command it does not know is answered as unknown.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <thread>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"

namespace {

constexpr int ReplyTimeout = 120;

// After each word the game must still be the initial one: g1f3 and g8f6 are both played
// without a word only then.
const std::string ProbeMoves = "g1f3\ng8f6\n";

TEST(XboardBadInput, EveryWordShapedLikeAMoveThatIsNoLegalMoveIsRefused) {
    EngineDirectory dir;
    struct Case {
        std::string word;
        std::string quoted;
    };
    const Case cases[] = {
        {"e2e4x", "e2e4x"},           // junk after a pawn's move
        {"a7a8x", "a7a8x"},           // a promotion letter that names no piece
        {"g1f3zzz", "g1f3zzz"},       // junk after a knight's move, which the parser would skip
        {"b1c3-", "b1c3-"},
        {"g1f3q", "g1f3q"},           // a promotion letter on a knight's move
        {std::string("g1f3\0", 5), "g1f3?"},  // a NUL byte: quoted printable
        {"e9e4", "e9e4"},
        {"E2E4", "E2E4"},
        {"e2-e4", "e2-e4"},
        {"e4", "e4"},                 // SAN, which the engine does not speak
        {"Nf3", "Nf3"},
        {"exd5", "exd5"},
        {"O-O", "O-O"},
        {"0-0-0", "0-0-0"},
        {"P@e4", "P@e4"},
        {"e2e5", "e2e5"},             // well formed, not legal
        {"e7e8q", "e7e8q"},
        {"e2" + std::string(1 << 20, 'x'), "e2" + std::string(18, 'x')},  // cut short
    };
    for (const Case& c : cases) {
        const EngineRun run = runChecked(dir, "xboard\nnew\nforce\n" + c.word + "\n" + ProbeMoves + "quit\n");
        EXPECT_EQ(said(run), "Illegal move: " + c.quoted + "\n") << c.quoted;
        EXPECT_NE(run.log.find("-M: Illegal move: " + c.quoted + "\n"), std::string::npos) << c.quoted;
    }

    // Not in force mode the engine answers only the legal move, and the words around it stay
    // where they were: a refused word neither plays nor ends the engine's turn.
    const EngineRun play = runLikeAGui(dir, {{"new\nsd 2\ng1f3zzz\nNf3\ng1f3\n", true}});
    const std::string text = said(play);
    EXPECT_EQ(text.rfind("Illegal move: g1f3zzz\nIllegal move: Nf3\nmove ", 0), 0u) << text;
}

// A malformed word while the engine ponders or analyses is refused at once and the search goes
// on; a well-formed legal move is played as before.
TEST(XboardBadInput, AMalformedWordLeavesAnAnalysisRunning) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\nnew\nforce\npost\nanalyze\ne2e4x\nping 1\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("pong 1", ReplyTimeout, &seen));
    EXPECT_NE(seen.find("Illegal move: e2e4x\n"), std::string::npos) << seen;
    engine.send("e2e4\nexit\nforce\ne7e5\nping 2\n");
    seen.clear();
    ASSERT_TRUE(engine.readUntil("pong 2", ReplyTimeout, &seen));
    EXPECT_EQ(seen.find("Illegal move"), std::string::npos) << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

TEST(XboardBadInput, CommandsTheEngineHasNoUseForStaySilent) {
    EngineDirectory dir;
    const char* const commands[] = {
        "hard", "easy", "post", "nopost", "computer", "random", "bk", ".", "draw", "exit",
        "accepted setboard", "rejected usermove", "rating 2100 1850", "name Nf3 Bxe5", "ics -",
        "variant normal", "cores 2", "egtpath syzygy /e2e4", "protover 2", "nps 0",
        "result 1-0 {Nf3 mates}", "otim 6000", "time -50", "st 0.5", "sd 3", "level 40 0:30 0",
        "level 0 2 12", "level 0 0.5 0.1", "memory 64", "pause", "resume", "draw g1f3"};
    for (const char* command : commands) {
        const EngineRun run = runChecked(dir, std::string("xboard\nnew\nforce\n") + command + "\n" + ProbeMoves + "quit\n");
        EXPECT_EQ(said(run), "") << command;
    }
}

// A first word the engine does not know is answered as the protocol asks, and nothing else on
// its line is carried out, in play and in analysis: its argument would otherwise be played.
TEST(XboardBadInput, AnUnknownCommandIsAnsweredAndNothingOnItsLineIsPlayed) {
    EngineDirectory dir;
    const std::pair<const char*, const char*> cases[] = {
        {"xyzzy", "xyzzy"},
        {"Xboard", "Xboard"},
        {"e", "e"},
        {"frobnicate g1f3", "frobnicate"},
        {"frobnicate g1f3 new quit", "frobnicate"},
    };
    for (const auto& [line, word] : cases) {
        const EngineRun run = runChecked(dir, std::string("xboard\nnew\nforce\n") + line + "\n" + ProbeMoves + "quit\n");
        EXPECT_EQ(said(run), std::string("Error (unknown command): ") + word + "\n") << line;
    }
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\nnew\nforce\npost\nanalyze\nfrobnicate e2e4\ne2e4\nping 1\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("pong 1", ReplyTimeout, &seen));
    EXPECT_NE(seen.find("Error (unknown command): frobnicate\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Illegal move"), std::string::npos) << "e2e4 was played before it came:\n" << seen;
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

TEST(XboardBadInput, AClockCommandWhoseNumberDoesNotReadChangesNothing) {
    EngineDirectory dir;
    const char* const lines[] = {"st abc", "st -1", "st", "st 1x", "sd -3", "sd x", "sd 2.5", "level 40 5",
                                 "level 40 x 0", "level forty 5 0", "level 40 5 0 1", "level 40 5 -1",
                                 "time abc", "time 100x", "time", "otim zz", "memory x", "memory -8"};
    // The move's budget under "st 3" alone, as the Log tells it.
    const auto budgetLine = [](const std::string& log) {
        const std::size_t at = log.find("-M: time for the move: ");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    const std::string budget = budgetLine(runLikeAGui(dir, {{"new\nforce\nst 3\ngo\n", true}}).log);
    ASSERT_NE(budget, "");
    for (const std::string line : lines) {
        // "st 3" stands before the bad line and after it: the move's budget says which held.
        const EngineRun run = runLikeAGui(dir, {{"new\nforce\nst 3\n" + line + "\ngo\n", true}});
        const std::string text = said(run);
        EXPECT_EQ(text.rfind("Error (bad number): " + line + "\nmove ", 0), 0u) << text;
        EXPECT_EQ(budgetLine(run.log), budget) << line;
    }
    // A megabyte of digits and letters is quoted cut short.
    const EngineRun run = runChecked(dir, "xboard\nst " + std::string(1 << 20, '7') + "x\nquit\n");
    EXPECT_EQ(said(run), "Error (bad number): st " + std::string(77, '7') + "\n");
}

// xboard follows "quit" at once with SIGTERM unless told not to; the engine tells it so and
// ignores the signal, so the word reaches the Log even while the engine thinks.
TEST(XboardBadInput, QuitWhileThinkingIsLoggedEvenWithTheSignalAfterIt) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\nnew\nlevel 40 10 0\ntime 60000\notim 60000\ngo\n");
    // The search is on once its budget is logged.
    for (int tries = 0; tries < 1200 && dir.readFile("Drogun.log").find("-M: time for the move") == std::string::npos; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.send("quit\n");
    engine.signal(SIGTERM);
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    const std::string log = dir.readFile("Drogun.log");
    EXPECT_NE(log.find("::cmd:: quit\n"), std::string::npos) << log;
}

TEST(XboardBadInput, MemorySizesTheTableToAPowerOfTwoWithinIt) {
    EngineDirectory dir;
    struct Case {
        const char* megabytes;
        const char* table;
    };
    for (const Case c : {Case{"64", "64"}, Case{"100", "64"}, Case{"3", "2"}, Case{"1", "1"}, Case{"0", "1"}}) {
        const EngineRun run = runLikeAGui(dir, {{std::string("memory ") + c.megabytes + "\nnew\nsd 3\ngo\n", true}});
        EXPECT_NE(run.log.find(std::string("-M: memory ") + c.megabytes + " MB: transposition table " + c.table +
                               " MB\n"),
                  std::string::npos)
            << run.log;
        EXPECT_EQ(said(run).rfind("move ", 0), 0u) << said(run);
    }
}

}  // namespace
