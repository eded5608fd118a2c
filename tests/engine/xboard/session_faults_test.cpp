// What a GUI relies on when commands meet a search, end to end through the real binary: a side
// change survives every takeback, "?" gives at most one move, "ping" on the engine's own move
// is answered after the move, and the thinking of a pondering starts from the GUI's position.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"

namespace {

constexpr int ReplyTimeout = 120;
// White to move; the game goes on with Black to move after "black".
constexpr const char* ItalianFen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr const char* ItalianBlackFen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 4 4";

void startEngine(EngineSession& engine) {
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
}

// The lines up to and including the one that starts with the prefix; fails when none comes.
std::vector<std::string> linesUntil(EngineSession& engine, const std::string& prefix) {
    std::string seen;
    const std::optional<std::string> line = engine.readUntil(prefix, ReplyTimeout, &seen);
    EXPECT_TRUE(line.has_value()) << "no " << prefix << "; the engine said:\n" << seen;
    std::vector<std::string> lines;
    std::istringstream in(seen);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (line && (lines.empty() || lines.back() != *line)) lines.push_back(*line);
    return lines;
}

std::vector<std::string> moveLines(const std::vector<std::string>& lines) {
    std::vector<std::string> moves;
    for (const std::string& line : lines)
        if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    return moves;
}

// After "black" the game is Black's from the position set up; each way back to that position
// must keep it Black's, and the engine's move must be a Black move there.
TEST(SessionFaults, SideChangeSurvivesUndoRemoveAndNew) {
    struct Case {
        const char* commands;
        const char* fen;                   // where the engine's move is checked
        std::vector<std::string> before;   // the moves before it
    };
    const std::string setUp = std::string("setboard ") + ItalianFen + "\nblack\n";
    const Case cases[] = {
        {"a7a6\nundo\n", ItalianBlackFen, {}},
        {"a7a6\nh2h3\nremove\n", ItalianBlackFen, {}},
        {"a7a6\nh2h3\nundo\n", ItalianBlackFen, {"a7a6"}},
        // A new game is White's again, the side asked for before it forgotten.
        {"new\nforce\ne2e4\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {"e2e4"}},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        EngineSession engine(dir);
        startEngine(engine);
        engine.send("force\n" + setUp + c.commands + "st 0.2\ngo\n");
        const std::vector<std::string> lines = linesUntil(engine, "move ");
        for (const std::string& line : lines) EXPECT_EQ(line.find("Illegal"), std::string::npos) << c.commands << line;
        const std::vector<std::string> moves = moveLines(lines);
        ASSERT_EQ(moves.size(), 1u) << c.commands;
        ASSERT_TRUE(referee::setUp(c.fen));
        for (const std::string& move : c.before) ASSERT_TRUE(referee::play(move)) << move;
        EXPECT_TRUE(referee::play(moves[0])) << c.commands << " gave " << moves[0];
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
}

// xboard's Edit Position starts from the initial men with Black to move: that is no position of
// the book, which is not asked for (no book error for the GUI to show), and the engine plays
// Black there.
TEST(SessionFaults, InitialMenWithBlackToMoveAreNoBookPosition) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startEngine(engine);
    engine.send("force\nsetboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\nst 0.1\ngo\n");
    const std::vector<std::string> lines = linesUntil(engine, "move ");
    for (const std::string& line : lines) EXPECT_EQ(line.find("BOOK ERROR"), std::string::npos) << line;
    ASSERT_TRUE(referee::setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    EXPECT_TRUE(referee::play(moveLines(lines).at(0)));
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// The engine plays Black after "black" and ponders on a reply; a different reply takes the
// pondered one back, and the game must still be Black's to answer.
TEST(SessionFaults, SideChangeSurvivesThePonderingsTakeBack) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startEngine(engine);
    engine.send(std::string("force\nsetboard ") + ItalianFen + "\nblack\nhard\nst 0.2\ngo\n");
    const std::vector<std::string> first = moveLines(linesUntil(engine, "move "));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(referee::setUp(ItalianBlackFen));
    ASSERT_TRUE(referee::play(first[0])) << first[0];
    // Let the pondering start, then reply with a move other than the one pondered on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string log = dir.readFile("Drogun.log");
    const std::size_t at = log.rfind("-M: pondering on ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string pondered = log.substr(at + 17, log.find('\n', at) - at - 17);
    std::string reply;
    for (const std::string& move : referee::legalMoves())
        if (move != pondered) reply = move;
    ASSERT_TRUE(referee::play(reply));
    engine.send(reply + "\n");
    const std::vector<std::string> lines = linesUntil(engine, "move ");
    for (const std::string& line : lines) EXPECT_EQ(line.find("Illegal"), std::string::npos) << line;
    const std::vector<std::string> second = moveLines(lines);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(referee::play(second[0])) << "after " << first[0] << " " << reply << " the engine played " << second[0];
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// "?" asks for the engine's own move: whenever it comes, around the end of the search and the
// start of the pondering, the engine moves once, never a second time for the pondering.
TEST(SessionFaults, MoveNowGivesOneMoveWheneverItComes) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startEngine(engine);
    for (int delay = 0, round = 1; delay <= 40; delay += 2, ++round) {
        engine.send(std::string("force\nsetboard ") + ItalianFen + "\nhard\nst 0.03\ngo\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const std::string ping = "pong " + std::to_string(round);
        engine.send("?\nping " + std::to_string(round) + "\n");
        const std::vector<std::string> lines = linesUntil(engine, ping);
        EXPECT_EQ(moveLines(lines).size(), 1u) << "with ? after " << delay << " ms";
    }
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

// On its own move the engine answers "ping" after the move and its result line; while it
// ponders, at once.
TEST(SessionFaults, PingOnTheEnginesMoveIsAnsweredAfterIt) {
    struct Case {
        const char* fen;
        std::vector<std::string> expected;  // prefixes of the lines, in order
    };
    const Case cases[] = {
        {ItalianFen, {"move ", "pong 41"}},
        // White mates in one (Qxf7#).
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
         {"move ", "1-0 {Drogun mates 1}", "pong 41"}},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        EngineSession engine(dir);
        startEngine(engine);
        engine.send(std::string("force\nsetboard ") + c.fen + "\nhard\nst 1\ngo\nping 41\n");
        std::vector<std::string> lines = linesUntil(engine, "pong 41");
        std::size_t next = 0;
        for (const std::string& line : lines)
            if (next < c.expected.size() && line.rfind(c.expected[next], 0) == 0) ++next;
        EXPECT_EQ(next, c.expected.size()) << c.fen;
        // Pondering now (unless the game ended): answered at once, with no move of its own.
        engine.send("ping 42\n");
        lines = linesUntil(engine, "pong 42");
        EXPECT_TRUE(moveLines(lines).empty()) << c.fen;
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
}

// xboard reads the thinking of a pondering from its own position, before the reply: the line
// starts with the reply pondered on.
TEST(SessionFaults, ThinkingWhilePonderingStartsWithThePonderedMove) {
    EngineDirectory dir;
    EngineSession engine(dir);
    startEngine(engine);
    engine.send(std::string("force\nsetboard ") + ItalianFen + "\npost\nhard\nst 0.3\ngo\n");
    const std::vector<std::string> first = moveLines(linesUntil(engine, "move "));
    ASSERT_EQ(first.size(), 1u);
    // The first thinking line of the pondering.
    std::optional<std::string> thinking;
    for (int i = 0; i < 50 && !thinking; ++i) {
        const std::optional<std::string> line = engine.readLine(ReplyTimeout);
        ASSERT_TRUE(line.has_value());
        if (!line->empty() && std::isdigit(static_cast<unsigned char>((*line)[0]))) thinking = line;
    }
    ASSERT_TRUE(thinking.has_value());
    const std::string log = dir.readFile("Drogun.log");
    const std::size_t at = log.rfind("-M: pondering on ");
    ASSERT_NE(at, std::string::npos);
    const std::string pondered = log.substr(at + 17, 4);
    ASSERT_TRUE(referee::setUp(ItalianFen));
    ASSERT_TRUE(referee::play(first[0]));
    // depth score time nodes, then the line in SAN.
    std::istringstream fields(*thinking);
    std::string depth, score, time, nodes, san;
    fields >> depth >> score >> time >> nodes >> san;
    EXPECT_EQ(referee::coordinateOf(san).substr(0, 4), pondered) << *thinking;
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

}  // namespace
