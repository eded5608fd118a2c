// xboard's analysis mode, end to end through the real binary: thinking lines while the
// command loop keeps reading, and the commands that change the analysed position.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/xboard/analysis.h"
#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"
#include "support/source_tree.h"

namespace {

constexpr int ReplyTimeout = 60;
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// "depth score time nodes pv" as the engine prints it.
struct Thinking {
    int depth = 0;
    int score = 0;
    long long time = 0;
    long long nodes = 0;
    std::string firstMove;
};

std::optional<Thinking> parseThinking(const std::string& line) {
    std::istringstream in(line);
    Thinking t;
    if (!(in >> t.depth >> t.score >> t.time >> t.nodes)) return std::nullopt;
    in >> t.firstMove;
    return t;
}

// The next thinking line; any other line the engine says on the way fails the test, but for
// the book's complaint at each setup: the directory has no book.
std::optional<Thinking> nextThinking(EngineSession& engine) {
    std::optional<std::string> line = engine.readLine(ReplyTimeout);
    while (line == "tellusererror BOOK ERROR!") line = engine.readLine(ReplyTimeout);
    EXPECT_TRUE(line.has_value()) << "no thinking line";
    if (!line) return std::nullopt;
    std::optional<Thinking> thinking = parseThinking(*line);
    EXPECT_TRUE(thinking.has_value()) << "not a thinking line: " << *line;
    return thinking;
}

// Sends the command, then a move that is illegal in every position of these tests: once it
// is refused, the thinking lines are those of the position the command left.
std::optional<Thinking> analysisAfter(EngineSession& engine, const std::string& command) {
    engine.send(command + "a3a4\n");
    std::string seen;
    EXPECT_TRUE(engine.readUntil("Illegal move: a3a4", ReplyTimeout, &seen)) << command;
    EXPECT_TRUE(seen.rfind("move ", 0) != 0 && seen.find("\nmove ") == std::string::npos)
        << "no move is ever played in analysis mode: " << seen;
    return nextThinking(engine);
}

void start(EngineSession& engine, const std::string& setup) {
    engine.send("xboard\nprotover 2\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    engine.send("new\nforce\n" + setup + "post\nanalyze\n");
}

void quit(EngineSession& engine) {
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(engine.errors(), "");
}

TEST(Analysis, ThinkingLinesDeepenWithALegalFirstMove) {
    EngineDirectory dir;
    EngineSession engine(dir);
    start(engine, "");
    Thinking previous;
    for (int expectedDepth = 2; expectedDepth <= 5; ++expectedDepth) {
        const std::optional<Thinking> thinking = nextThinking(engine);
        ASSERT_TRUE(thinking);
        EXPECT_EQ(thinking->depth, expectedDepth);
        EXPECT_GE(thinking->time, previous.time);
        EXPECT_GT(thinking->nodes, previous.nodes);
        ASSERT_TRUE(referee::setUp(StartFen));
        EXPECT_TRUE(referee::playSan(thinking->firstMove)) << thinking->firstMove;
        previous = *thinking;
    }
    quit(engine);
    // The Log keeps the analysis's iterations as it keeps any search's.
    EXPECT_NE(dir.readFile("Drogun.log").find("-E:N= "), std::string::npos);
}

// The book's entries are moves to play, not results: the analysis of the initial position
// gives the same scores with the shipped book as without it. The book's lowest score once
// ended every quiescence node in a book position (3 35 d4 Na6 Nf3 with it, 3 28 Nf3 Nf6 Nc3
// without).
TEST(Analysis, TheBookChangesNoScoreOfTheInitialPosition) {
    std::vector<int> scores[2];
    for (const bool withBook : {false, true}) {
        EngineDirectory dir;
        if (withBook)
            std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
        EngineSession engine(dir);
        start(engine, "");
        for (int depth = 2; depth <= 4; ++depth) {
            const std::optional<Thinking> thinking = nextThinking(engine);
            ASSERT_TRUE(thinking);
            ASSERT_EQ(thinking->depth, depth);
            scores[withBook].push_back(thinking->score);
        }
        quit(engine);
    }
    EXPECT_EQ(scores[true], scores[false]);
}

// Each command that changes the position restarts the analysis on the new one; an illegal
// move is refused as in play ("Illegal move: X", no reply) and the analysis goes on.
TEST(Analysis, MovesUndoNewAndSetboardRestartTheAnalysis) {
    EngineDirectory dir;
    EngineSession engine(dir);
    start(engine, "");
    ASSERT_TRUE(nextThinking(engine));

    struct Step {
        const char* command;
        const char* fen;  // the position the next analysis must be about
        std::vector<std::string> moves;
    };
    const Step steps[] = {
        {"e2e4\n", StartFen, {"e2e4"}},
        {"e7e5\n", StartFen, {"e2e4", "e7e5"}},
        {"undo\n", StartFen, {"e2e4"}},
        {"new\n", StartFen, {}},
        {"setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n", "4k3/8/8/8/8/8/4P3/4K3 b - -", {}},
    };
    for (const Step& step : steps) {
        const std::optional<Thinking> thinking = analysisAfter(engine, step.command);
        ASSERT_TRUE(thinking) << step.command;
        ASSERT_TRUE(referee::setUp(step.fen));
        for (const std::string& move : step.moves) ASSERT_TRUE(referee::play(move));
        EXPECT_TRUE(referee::playSan(thinking->firstMove)) << step.command << " " << thinking->firstMove;
    }
    quit(engine);
}

// After the move the analysis expected, the table already knows the new position as deep as the
// last iteration went, and the search starts past that: the table's verdict is shown first (no
// nodes searched), so the GUI has a line before the first new iteration ends.
TEST(Analysis, TheExpectedMoveIsAnsweredFromTheTableAtOnce) {
    EngineDirectory dir;
    EngineSession engine(dir);
    start(engine, "");
    std::optional<Thinking> thinking;
    do thinking = nextThinking(engine);
    while (thinking && thinking->depth < 5);
    ASSERT_TRUE(thinking);
    // The move as the GUI sends it: the thinking line gives it in SAN.
    ASSERT_TRUE(referee::setUp(StartFen));
    const std::string expected = referee::coordinateOf(thinking->firstMove);
    ASSERT_FALSE(expected.empty()) << thinking->firstMove;
    // The table's line is said while the move is taken, before the refused move after it;
    // lines of the first position may come before it.
    engine.send(expected + "\na3a4\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("Illegal move: a3a4", ReplyTimeout, &seen));
    thinking.reset();
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
        const std::optional<Thinking> said = parseThinking(line);
        if (said && said->nodes == 0) thinking = said;
    }
    ASSERT_TRUE(thinking) << seen;
    EXPECT_GE(thinking->depth, 4);
    ASSERT_TRUE(referee::setUp(StartFen));
    ASSERT_TRUE(referee::play(expected));
    EXPECT_TRUE(referee::playSan(thinking->firstMove)) << thinking->firstMove;
    // Then the search goes on past the table's depth (the refused move restarted the analysis,
    // which shows the table's line once more).
    const int tableDepth = thinking->depth;
    do thinking = nextThinking(engine);
    while (thinking && thinking->nodes == 0);
    ASSERT_TRUE(thinking);
    EXPECT_GT(thinking->depth, tableDepth);
    EXPECT_GT(thinking->nodes, 0);
    quit(engine);
}

TEST(Analysis, ExitLeavesTheEngineInForceMode) {
    EngineDirectory dir;
    EngineSession engine(dir);
    start(engine, "");
    ASSERT_TRUE(nextThinking(engine));
    engine.send("exit\ne2e4\ne7e5\ne7e5\n");
    // The second e7e5 is refused; before it the engine said nothing of its own: no move
    // in reply, no thinking line.
    std::string seen;
    ASSERT_TRUE(engine.readUntil("Illegal move: e7e5", ReplyTimeout, &seen));
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
        if (line == "Illegal move: e7e5") break;
        EXPECT_TRUE(parseThinking(line).has_value()) << "said in force mode: " << line;
    }
    // "go" is answered: the engine plays again, as white after e2e4 e7e5.
    engine.send("time 1000\notim 1000\ngo\n");
    const std::optional<std::string> move = engine.readUntil("move ", ReplyTimeout);
    ASSERT_TRUE(move);
    ASSERT_TRUE(referee::setUp(StartFen));
    ASSERT_TRUE(referee::play("e2e4") && referee::play("e7e5"));
    EXPECT_TRUE(referee::play(move->substr(5))) << *move;
    quit(engine);
}

TEST(Analysis, MatesShowAsMateScoresAndTheAnalysisThenRests) {
    struct Case {
        const char* fen;
        int score;
    };
    // Mate in two by the rooks' ladder; mated and stalemated on the board, where nothing is
    // searched but the verdict is still told.
    const Case cases[] = {
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 100002},
        {"R6k/1R6/8/8/8/8/8/6K1 b - - 0 1", -100000},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        EngineSession engine(dir);
        start(engine, std::string("setboard ") + c.fen + "\n");
        std::optional<Thinking> thinking;
        do thinking = nextThinking(engine);
        while (thinking && thinking->score != c.score);
        ASSERT_TRUE(thinking) << c.fen;
        // The analysis rests: after "exit", a refused move is all there is to read.
        engine.send("exit\na3a4\n");
        std::string seen;
        EXPECT_TRUE(engine.readUntil("Illegal move: a3a4", ReplyTimeout, &seen)) << c.fen;
        EXPECT_EQ(seen, "Illegal move: a3a4\n") << c.fen;
        quit(engine);
    }
}

TEST(Analysis, QuitDuringAnalysisEndsTheProgramAtOnce) {
    EngineDirectory dir;
    EngineSession engine(dir);
    start(engine, "");
    ASSERT_TRUE(nextThinking(engine));
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(1), 0) << "still running a second after quit";
}

}  // namespace
