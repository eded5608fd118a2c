// The clock as xboard sets it and pondering on the opponent's time, end to end through the
// binary: what each move was given is in the Log ("-M: time for the move: ...").
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"

namespace {

constexpr int ReplyTimeout = 120;

// The budget lines of the Log, as "<move ms>/<extra ms>" or "depth <n>".
std::vector<std::string> budgets(const std::string& log) {
    const std::regex timed(R"(-M: time for the move: (\d+) ms, extra (\d+) ms)");
    const std::regex depth(R"(-M: time for the move: to depth (\d+))");
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, timed)) found.push_back(match[1].str() + "/" + match[2].str());
        if (std::regex_match(line, match, depth)) found.push_back("depth " + match[1].str());
    }
    return found;
}

// The reply the engine ponders on, as the Log names it, once the pondering has shown itself.
std::string expectedReply(EngineSession& engine, const EngineDirectory& dir) {
    engine.send("ping 1\n");
    EXPECT_TRUE(engine.readUntil("pong 1", ReplyTimeout));
    const std::string log = dir.readFile("Drogun.log");
    const std::size_t at = log.rfind("-M: pondering on ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at == std::string::npos) return "";
    return log.substr(at + 17, log.find('\n', at) - at - 17);
}

struct ClockCase {
    const char* name;
    const char* commands;  // after "xboard", up to and including the engine's move
    const char* budget;
};

TEST(XboardClockDoor, EachMoveGetsItsShareAndNeverMoreThanTheClock) {
    const ClockCase cases[] = {
        // Move 36 of 40 in a minute, 20 s left: five moves to go, (20000 - 1000 - 30) / 6, and
        // extra time up to a third of the clock less the margin.
        {"moves to go", "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 36\nlevel 40 1 0\ntime 2000\notim 2000\ngo\n",
         "3161/3475"},
        // Move 1 of the same control: 40 to go.
        {"the first move", "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\nlevel 40 1 0\ntime 2000\notim 2000\ngo\n",
         "462/0"},
        // A 12 s increment on a 10 s clock: the move takes a third of the clock less the margin.
        {"increment larger than the clock",
         "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\nlevel 0 0:10 12\ntime 1000\notim 1000\ngo\n", "3303/0"},
        {"st", "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\nst 2\ntime 6000\notim 6000\ngo\n", "1970/0"},
        {"sd", "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\nsd 3\ngo\n", "depth 3"},
    };
    for (const ClockCase& c : cases) {
        EngineDirectory dir;
        const EngineRun run = runChecked(dir, std::string("xboard\n") + c.commands);
        EXPECT_NE(said(run).find("move "), std::string::npos) << c.name << ":\n" << said(run);
        EXPECT_EQ(budgets(run.log), std::vector<std::string>{c.budget}) << c.name << ":\n" << run.log;
    }
}

TEST(XboardClockDoor, SdEndsTheIterationsAtItsDepth) {
    EngineDirectory dir;
    const EngineRun run =
        runChecked(dir, "xboard\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\nsd 3\ngo\n");
    EXPECT_NE(run.log.find("\t3:\t"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("\t4:\t"), std::string::npos) << run.log;
}

// With "hard" the engine thinks on the opponent's time after its move, on the reply it
// expects: that reply turns the pondering into its own search, any other is taken back first,
// and "easy" stops it.
TEST(XboardClockDoor, PonderingOnTheExpectedReply) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send("new\nhard\npost\nlevel 40 1 0\ntime 3000\notim 3000\nforce\n"
                "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\ngo\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    // Thinking lines come after the move without any input: the pondering.
    const std::optional<std::string> thinking = engine.readLine(ReplyTimeout);
    ASSERT_TRUE(thinking);
    EXPECT_TRUE(std::regex_match(*thinking, std::regex(R"(^\d+ -?\d+ \d+ \d+ .*)"))) << *thinking;

    const std::string expected = expectedReply(engine, dir);
    ASSERT_EQ(expected.size(), 4u) << expected;
    engine.send("time 2900\notim 2900\n" + expected + "\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    // Pondering again: its thinking shows; "easy" ends it.
    ASSERT_TRUE(engine.readLine(ReplyTimeout));
    engine.send("easy\nping 2\n");
    ASSERT_TRUE(engine.readUntil("pong 2", ReplyTimeout));
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);

    const std::string all = dir.readFile("Drogun.log");
    EXPECT_NE(all.find("-M: ponder hit\n"), std::string::npos) << all;
    // After "easy" the second pondering was given up and its expected move taken back.
    EXPECT_NE(all.find("-M: pondering: took back "), std::string::npos) << all;
}

TEST(XboardClockDoor, AnUnexpectedReplyIsAnsweredInTheRealPosition) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send("new\nhard\nlevel 40 1 0\ntime 3000\notim 3000\nforce\n"
                "setboard 4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\ngo\n");
    const std::optional<std::string> first = engine.readUntil("move ", ReplyTimeout);
    ASSERT_TRUE(first);
    // The pondering's first thinking line: it runs.
    engine.send("post\n");
    ASSERT_TRUE(engine.readLine(ReplyTimeout));
    const std::string expected = expectedReply(engine, dir);
    ASSERT_EQ(expected.size(), 4u) << expected;
    // Any king move but the expected one.
    std::string reply;
    for (const char* move : {"e8d8", "e8f8", "e8d7", "e8e7", "e8f7"})
        if (expected != move) {
            reply = move;
            break;
        }
    engine.send(reply + "\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen));
    EXPECT_EQ(seen.find("Illegal"), std::string::npos) << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    const std::string all = dir.readFile("Drogun.log");
    EXPECT_NE(all.find("-M: pondering: took back " + expected), std::string::npos) << all;
    EXPECT_EQ(all.find("-M: ponder hit"), std::string::npos) << all;
}

// Between games the GUI resets the engine with "new": a depth limit of the game before goes
// with it, and so does the unlimited time of "test" once a clock is told. xboard reuses one
// engine for a whole tournament, so either would cripple every later game.
TEST(XboardClockDoor, NewAndAToldClockEndWhatTheGameBeforeSet) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    // "test" thinks without limit until asked for its move.
    engine.send("test\n");
    engine.send("?\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    engine.send("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n"
                "time 3000\notim 3000\ngo\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    // A depth-limited game, then a new one with a time per move.
    engine.send("new\nsd 2\ngo\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    engine.send("new\nst 1\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\ngo\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);

    const std::string log = dir.readFile("Drogun.log");
    const std::vector<std::string> given = budgets(log);
    ASSERT_EQ(given.size(), 4u) << log;
    // The clock of 30 s shared out, not the test's twelve days.
    EXPECT_LT(std::stoll(given[1].substr(0, given[1].find('/'))), 3000) << given[1];
    // The searches one by one: the third stops at depth 2, the fourth, with a second to
    // think, goes well past it.
    std::vector<std::string> searches;
    for (std::size_t at = log.find("-M: time for the move: "); at != std::string::npos;) {
        const std::size_t next = log.find("-M: time for the move: ", at + 1);
        searches.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(searches.size(), 4u);
    EXPECT_NE(searches[2].find("\t2:\t"), std::string::npos) << searches[2];
    EXPECT_EQ(searches[2].find("\t3:\t"), std::string::npos) << searches[2];
    EXPECT_NE(searches[3].find("\t4:\t"), std::string::npos) << searches[3];
}

}  // namespace
