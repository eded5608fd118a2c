// The xboard door as GUIs really drive it: commands while the engine thinks, ping, the colour
// idiom, result, thinking output and the analysis status, end to end through the binary.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ReplyTimeout = 120;
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

void handshake(EngineSession& engine) {
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
}

// The engine thinking on a ten-minute clock, half a second into its search.
void thinkLong(EngineSession& engine) {
    handshake(engine);
    engine.send("new\nlevel 40 10 0\ntime 60000\notim 60000\ngo\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// xboard's own way to start a game with the engine as Black from a set-up position: "white"
// and "black" around the clocks. Neither the en-passant square nor the moves to take back may
// be lost on the way.
TEST(XboardDoor, TheColourIdiomKeepsEnPassantAndTheTakebackRecord) {
    EngineDirectory dir;
    // After d2d4+ the only answer is to take en passant.
    const EngineRun enPassant = runChecked(
        dir, "xboard\nsetboard 3R4/5Q2/8/4k3/4p3/8/3P4/7K w - - 0 1\nforce\nd2d4\nwhite\n"
             "time 500\notim 500\nblack\ngo\n");
    EXPECT_EQ(said(enPassant), "move e4d3\n");

    const EngineRun takeback = runLikeAGui(
        dir, {{"new\nforce\ne2e4\ne7e5\ng1f3\nblack\ntime 500\notim 500\ngo\n", true},
              {"remove\ng1f3\nping 1\n", false}});
    EXPECT_NE(takeback.log.find("-M: remove: took back g1f3 "), std::string::npos) << takeback.log;
    EXPECT_EQ(takeback.output.find("Illegal move"), std::string::npos) << takeback.output;
    EXPECT_EQ(takeback.log.find("not enough moves"), std::string::npos) << takeback.log;
}

// A side command that does change the side to move is an edit: the game goes on from there.
TEST(XboardDoor, ASideCommandThatChangesTheSideToMoveEditsThePosition) {
    EngineDirectory dir;
    const EngineRun run = runChecked(
        dir, "xboard\nnew\nforce\ne2e4\nwhite\ntime 500\notim 500\ngo\n");
    const std::string text = said(run);
    ASSERT_EQ(text.rfind("move ", 0), 0u) << text;
    ASSERT_TRUE(referee::setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
    EXPECT_TRUE(referee::play(text.substr(5, text.find('\n') - 5))) << text;
}

// "result" only tells how the game ended: the game stays, for takebacks, until "new".
TEST(XboardDoor, ResultKeepsTheGameForTakebacks) {
    EngineDirectory dir;
    const EngineRun run = runChecked(
        dir, "xboard\nnew\nforce\ne2e4\ne7e5\nresult 1/2-1/2 {agreed}\nundo\ntime 500\notim 500\ngo\n");
    EXPECT_NE(run.log.find("-M: undo: took back e7e5\n"), std::string::npos) << run.log;
    const std::string text = said(run);
    ASSERT_TRUE(referee::setUp(StartFen));
    ASSERT_TRUE(referee::play("e2e4"));
    EXPECT_TRUE(referee::play(text.substr(5, text.find('\n') - 5))) << text;
}

// Commands sent while the engine thinks on a ten-minute clock: each acts at once, and a ping
// after it is answered once it has been carried out.
TEST(XboardDoor, CommandsWhileThinkingActAtOnce) {
    struct Case {
        const char* command;
        bool moves;  // whether the engine's move comes before the pong
    };
    const Case cases[] = {{"?", true}, {"force", false}, {"undo", false}, {"new", false},
                          {"remove", false}, {"result 0-1 {resigns}", false}};
    for (const Case& c : cases) {
        EngineDirectory dir;
        EngineSession engine(dir);
        thinkLong(engine);
        const auto start = Clock::now();
        engine.send(std::string(c.command) + "\nping 7\n");
        std::string seen;
        ASSERT_TRUE(engine.readUntil("pong 7", ReplyTimeout, &seen)) << c.command;
        EXPECT_LT(secondsSince(start), 5.0) << c.command << ": the engine kept thinking";
        EXPECT_EQ(seen.find("move ") != std::string::npos, c.moves) << c.command << ":\n" << seen;
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
}

TEST(XboardDoor, QuitWhileThinkingEndsAtOnce) {
    EngineDirectory dir;
    EngineSession engine(dir);
    thinkLong(engine);
    const auto start = Clock::now();
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(XboardDoor, PingIsAnsweredWhenIdleAndAfterTheEnginesMove) {
    EngineDirectory dir;
    EngineSession engine(dir);
    handshake(engine);
    engine.send("ping 1\n");
    EXPECT_EQ(engine.readLine(ReplyTimeout), "pong 1");
    // Sent right behind the move that starts the engine thinking on its own move: answered
    // after the move, so that a GUI that pings to know the engine has caught up is not told so
    // before the move arrives.
    engine.send("new\ntime 300\notim 300\ne2e4\nping 2\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen));
    EXPECT_EQ(seen.find("pong 2\n"), std::string::npos) << seen;
    EXPECT_EQ(engine.readLine(ReplyTimeout), "pong 2");
    engine.send("ping 3\n");
    EXPECT_EQ(engine.readLine(ReplyTimeout), "pong 3");
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// "post" shows a thinking line per completed iteration of the engine's own search, its PV in
// SAN; "nopost" silences them; a book move shows none.
TEST(XboardDoor, PostShowsTheThinkingInSan) {
    const std::regex thinking(R"(^(\d+) (-?\d+) (\d+) (\d+) ([A-Za-z].*)$)");
    for (const bool post : {true, false}) {
        EngineDirectory dir;
        const EngineRun run = runChecked(dir, std::string("xboard\n") + (post ? "post\n" : "nopost\n") +
                                                  "new\ntime 300\notim 300\ngo\n");
        std::istringstream lines(said(run));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (!std::regex_match(line, match, thinking)) continue;
            ++count;
            // The PV's first move is a legal move in SAN.
            ASSERT_TRUE(referee::setUp(StartFen));
            std::istringstream pv(match[5].str());
            std::string first;
            pv >> first;
            EXPECT_TRUE(referee::playSan(first)) << line;
        }
        if (post) {
            EXPECT_GT(count, 0) << said(run);
        } else {
            EXPECT_EQ(count, 0) << said(run);
        }
    }
}

// "." in analysis asks how far the search has come.
TEST(XboardDoor, PeriodicUpdatesInAnalysis) {
    EngineDirectory dir;
    EngineSession engine(dir);
    handshake(engine);
    engine.send("new\nforce\npost\nanalyze\n");
    // The first thinking line: the analysis runs.
    std::optional<std::string> thinking;
    do thinking = engine.readLine(ReplyTimeout);
    while (thinking && (thinking->empty() || !std::isdigit(static_cast<unsigned char>((*thinking)[0]))));
    ASSERT_TRUE(thinking);
    std::optional<std::string> status;
    for (int tries = 0; tries < 100 && !status; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        engine.send(".\nping 4\n");
        std::string seen;
        ASSERT_TRUE(engine.readUntil("pong 4", ReplyTimeout, &seen));
        const std::size_t at = seen.find("stat01: ");
        if (at != std::string::npos) status = seen.substr(at, seen.find('\n', at) - at);
    }
    ASSERT_TRUE(status);
    // stat01: time nodes depth movesleft movestotal currentmove
    const std::regex line(R"(^stat01: \d+ \d+ \d+ (\d+) 20 [a-h][1-8][a-h][1-8]$)");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(*status, match, line)) << *status;
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// The opponent's move made the third occurrence: the engine claims the draw; told to play on
// from there all the same, it searches the position (never a stand-in move such as Nxg5,
// which loses a knight here).
TEST(XboardDoor, ADrawnRootIsClaimedAndThenSearched) {
    EngineDirectory dir;
    const EngineRun run = runChecked(
        dir, "xboard\nsetboard r1bq1rk1/pp2bpp1/2n1pn1p/3p2p1/3P4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9\n"
             "d1d2\nd8d7\nd2d1\nd7d8\nd1d2\nd8d7\nd2d1\nd7d8\ntime 500\notim 500\ngo\ngo\n");
    const std::string text = said(run);
    ASSERT_EQ(text.rfind("1/2-1/2 {Draw by repetition}\nmove ", 0), 0u) << text;
    EXPECT_EQ(text.find("move f3g5"), std::string::npos) << text;
}

// A search cut off before completing an iteration plays the table's move; with "post" the GUI
// still gets a thinking line for it (the table's verdict), so the move has its score and depth.
TEST(XboardDoor, AMoveFromTheTableStillComesWithAThinkingLine) {
    EngineDirectory dir;
    EngineSession engine(dir);
    handshake(engine);
    engine.send("post\nforce\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n"
                "st 1\ngo\n");
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
    engine.send("ping 1\n");
    ASSERT_TRUE(engine.readUntil("pong 1", ReplyTimeout));
    // The reply the engine's principal variation expects: the table knows the position after it.
    const std::string log = dir.readFile("Drogun.log");
    const std::size_t at = log.rfind("-E:N= ");
    ASSERT_NE(at, std::string::npos) << log;
    std::istringstream line(log.substr(log.rfind('\t', log.find('\n', at)) + 1));
    std::string first, reply;
    line >> first >> reply;
    ASSERT_EQ(reply.size(), 4u) << log.substr(at, 200);
    // No time at all: the search ends before its first new iteration.
    engine.send("st 0.001\n" + reply + "\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen));
    EXPECT_TRUE(std::regex_search(seen, std::regex(R"((^|\n)\d+ -?\d+ \d+ \d+ [A-Za-z])"))) << seen;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

}  // namespace
