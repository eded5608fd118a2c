// xboard's "exclude" and "include" (the moves the engine may choose from at the root) and
// "hint", end to end through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"
#include "support/source_tree.h"
#include "support/text_lines.h"

namespace {

constexpr int ReplyTimeout = 60;
// White wins the queen with Nxh4 (f3h4), and nothing else comes near.
const std::string QueenHangs = "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
const std::string StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The engine's move in the output: the word after the last "move ".
std::string lastMove(const std::string& output) {
    const std::size_t at = output.rfind("\nmove ");
    if (at == std::string::npos) return "";
    return output.substr(at + 6, output.find('\n', at + 1) - at - 6);
}

// "depth score time nodes pv": the depth and the line in SAN.
struct Thinking {
    int depth = 0;
    std::vector<std::string> pv;
};

std::optional<Thinking> parseThinking(const std::string& line) {
    std::istringstream in(line);
    Thinking t;
    int score = 0;
    long long time = 0, nodes = 0;
    if (!(in >> t.depth >> score >> time >> nodes)) return std::nullopt;
    for (std::string move; in >> move;) t.pv.push_back(move);
    return t;
}

// The engine's own move never is an excluded one; "include" brings a move back, "include
// all" every move, and a new position (a setup, a move taken back) forgets the list.
TEST(XboardRootMoves, TheEngineNeverPlaysAnExcludedMove) {
    struct Case {
        std::string fen;
        std::string before;  // after the setup, before "go"
        std::string played;  // the move played; "" for any other than f3h4
    };
    const Case cases[] = {
        {QueenHangs, "", "f3h4"},
        {QueenHangs, "exclude f3h4\n", ""},
        {QueenHangs, "exclude f3h4\nexclude e1e2\ninclude e1e2\nexclude h4f3\n", ""},
        {QueenHangs, "exclude f3h4\ninclude f3h4\n", "f3h4"},
        {QueenHangs, "exclude f3h4\ninclude all\n", "f3h4"},
        {QueenHangs, "exclude all\ninclude d2d4\n", "d2d4"},
        // With no time to search, the move still comes from those left.
        {QueenHangs, "exclude all\ninclude d2d4\nst 0\n", "d2d4"},
        {QueenHangs, "exclude f3h4\nsetboard " + QueenHangs + "\n", "f3h4"},
        {QueenHangs, "exclude f3h4\nb1c3\nundo\n", "f3h4"},
        {StartFen, "exclude all\ninclude e2e4\n", "e2e4"},
    };
    EngineDirectory dir;
    for (const Case& c : cases) {
        const EngineRun run = runLikeAGui(dir, {{"setboard " + c.fen + "\nsd 4\n" + c.before + "go\n", true}});
        const std::string move = lastMove(run.output);
        if (!c.played.empty()) {
            EXPECT_EQ(move, c.played) << c.before;
        } else {
            EXPECT_NE(move, "f3h4") << c.before;
            EXPECT_NE(move, "") << c.before;
        }
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    }
    // Every move left out: the side to move has none to play, as the protocol has it.
    const EngineRun none = runChecked(dir, "xboard\nsetboard " + QueenHangs + "\nexclude all\ngo\nping 1\nquit\n");
    EXPECT_EQ(said(none), "1/2-1/2 {Draw by stalemate (1)}\npong 1\n");
}

// An analysis starts again with the moves left: no line starts with an excluded move, the
// move included again comes back, and with every move left out the position is analysed as
// one without a legal move.
TEST(XboardRootMoves, AnExcludeRestartsTheAnalysisWithoutTheMove) {
    EngineDirectory dir;
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\npost\nsetboard " + QueenHangs + "\nanalyze\n");
    ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    // The thinking lines after the command, up to a depth, read once "a3a4" (no move of the
    // position) was refused: whatever came before it was said of the analysis before.
    const auto linesAfter = [&](const std::string& command, int depth, std::string* before = nullptr) {
        engine.send(command + "a3a4\n");
        std::string seen;
        EXPECT_TRUE(engine.readUntil("Illegal move: a3a4", ReplyTimeout, &seen)) << command;
        if (before != nullptr) *before = seen;
        std::vector<Thinking> lines;
        while (lines.empty() || lines.back().depth < depth) {
            const std::optional<std::string> line = engine.readLine(ReplyTimeout);
            if (!line) break;
            const std::optional<Thinking> thinking = parseThinking(*line);
            EXPECT_TRUE(thinking.has_value()) << *line;
            if (!thinking) break;
            lines.push_back(*thinking);
        }
        return lines;
    };
    const auto firstMoves = [](const std::vector<Thinking>& lines) {
        std::vector<std::string> moves;
        for (const Thinking& line : lines) moves.push_back(line.pv.empty() ? "" : line.pv.front());
        return moves;
    };
    const std::vector<std::string> all = firstMoves(linesAfter("", 5));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "Nxh4");
    for (const std::string& move : firstMoves(linesAfter("exclude f3h4\n", 5))) EXPECT_NE(move, "Nxh4");
    EXPECT_EQ(firstMoves(linesAfter("include f3h4\n", 5)).back(), "Nxh4");
    // Every move left out, then one let in: only that one is analysed.
    std::string before;
    engine.send("exclude all\n");
    for (const std::string& move : firstMoves(linesAfter("ping 1\ninclude d2d4\n", 5, &before))) EXPECT_EQ(move, "d4");
    EXPECT_NE(before.find("0 0 0 0 (stalemate)\npong 1\n"), std::string::npos) << before;
    engine.send("exit\nquit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(engine.errors(), "");
}

// "hint" names the move the engine expects of its opponent: the one it ponders on, the reply
// its search expected, a book move, or where nothing is known, a short search's move. A
// position without a legal move has no hint.
TEST(XboardHint, HintNamesTheExpectedMove) {
    EngineDirectory dir;
    // While pondering: the move pondered on.
    {
        EngineSession engine(dir);
        engine.send("xboard\nprotover 2\nhard\nsetboard " + StartFen + "\nsd 4\ngo\n");
        ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout));
        // The pondering has started once the Log says on which move.
        std::string log;
        for (int tries = 0; tries < 600 && log.find("-M: pondering on ") == std::string::npos; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            log = dir.readFile("Drogun.log");
        }
        const std::size_t at = log.find("-M: pondering on ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::string pondered = log.substr(at + 17, log.find('\n', at) - at - 17);
        engine.send("hint\n");
        EXPECT_EQ(engine.readLine(ReplyTimeout), "Hint: " + pondered);
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
    // After the engine's move: the second move of its last line.
    {
        EngineSession engine(dir);
        engine.send("xboard\nprotover 2\neasy\npost\nsetboard " + StartFen + "\nsd 4\ngo\n");
        std::string seen;
        const std::optional<std::string> move = engine.readUntil("move ", ReplyTimeout, &seen);
        ASSERT_TRUE(move);
        const std::vector<std::string> lines = linesOf(seen);
        ASSERT_GE(lines.size(), 2u);
        const std::optional<Thinking> last = parseThinking(lines[lines.size() - 2]);
        ASSERT_TRUE(last && last->pv.size() >= 2) << seen;
        ASSERT_TRUE(referee::setUp(StartFen.c_str()));
        ASSERT_TRUE(referee::play(move->substr(5)));
        engine.send("hint\n");
        EXPECT_EQ(engine.readLine(ReplyTimeout), "Hint: " + referee::coordinateOf(last->pv[1])) << seen;
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    }
    // Nothing known of the position: a short search finds the queen; a book position has the
    // book's move at once; a mated side has nothing to play.
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    const EngineRun searched = runChecked(dir, "xboard\nsetboard " + QueenHangs + "\nhint\nquit\n");
    EXPECT_EQ(said(searched), "Hint: f3h4\n");
    EXPECT_NE(searched.log.find("-M: a short search for the hint"), std::string::npos);
    const EngineRun book = runChecked(dir, "xboard\nnew\nhint\nquit\n");
    const std::string hint = said(book);
    ASSERT_EQ(hint.rfind("Hint: ", 0), 0u) << hint;
    ASSERT_TRUE(referee::setUp(StartFen.c_str()));
    EXPECT_TRUE(referee::play(hint.substr(6, hint.size() - 7))) << hint;
    EXPECT_EQ(book.log.find("-M: a short search for the hint"), std::string::npos);
    const EngineRun mated = runChecked(
        dir, "xboard\nsetboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\nhint\nping 1\nquit\n");
    EXPECT_EQ(said(mated), "pong 1\n");
}

}  // namespace
