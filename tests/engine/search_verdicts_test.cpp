// What the search tells a GUI holds in the game being played, end to end through the binary:
// a line shown stops at the fifty-move draw, a move that lets the opponent complete a third
// occurrence is never played on an older search's verdict, and a node or depth limit holds
// whatever the table remembers of the position.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "engine/session/door_input.h"
#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"
#include "support/text_lines.h"

namespace {

// Long enough for any search here, even in a sanitizer build.
constexpr int ReplyTimeout = 300;
// The search looks at a node limit when its count reaches it and at every 4096 nodes.
constexpr long long CheckInterval = 4096;

// A UCI engine after its handshake.
class UciEngine {
public:
    UciEngine() {
        engine.send("uci\nisready\n");
        EXPECT_TRUE(engine.readUntil("readyok", ReplyTimeout));
    }
    ~UciEngine() {
        engine.send("quit\n");
        engine.waitForExit(ReplyTimeout);
    }

    // Sends the lines (a position and a go) and returns the move of the bestmove that ends by
    // itself; what came before it goes into seen.
    std::string bestMove(const std::string& lines, std::string& seen) {
        seen.clear();
        engine.send(lines);
        const std::optional<std::string> best = engine.readUntil("bestmove ", ReplyTimeout, &seen);
        EXPECT_TRUE(best.has_value()) << lines << "\n" << seen;
        return best ? WordsOf(*best)[1] : std::string();
    }

private:
    EngineDirectory dir;
    EngineSession engine{dir, {"--uci"}};
};

// The words after "pv" in a UCI info line.
std::vector<std::string> uciPv(const std::string& line) {
    const std::vector<std::string> words = WordsOf(line);
    const auto pv = std::find(words.begin(), words.end(), "pv");
    return pv == words.end() ? std::vector<std::string>{} : std::vector<std::string>(pv + 1, words.end());
}

// The number after a field's name in a UCI info line; -1 without it.
long long uciField(const std::string& line, const std::string& name) {
    const std::vector<std::string> words = WordsOf(line);
    const auto field = std::find(words.begin(), words.end(), name);
    return field == words.end() || field + 1 == words.end() ? -1 : std::stoll(*(field + 1));
}

std::vector<std::string> infoLinesWithPv(const std::string& seen) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(seen))
        if (line.rfind("info ", 0) == 0 && line.find(" pv ") != std::string::npos) lines.push_back(line);
    return lines;
}

// Every move of the line is legal after the game's moves from the FEN, and the line stops with
// the move that ends the game (mate, stalemate, or a draw by rule: the fifty moves among them).
void expectLineEndsWithTheGame(const char* fen, const std::vector<std::string>& game,
                               const std::vector<std::string>& line, bool san, const std::string& shown) {
    ASSERT_TRUE(referee::setUp(fen));
    for (const std::string& move : game) ASSERT_TRUE(referee::play(move)) << move;
    for (std::size_t i = 0; i < line.size(); ++i) {
        ASSERT_TRUE(san ? referee::playSan(line[i]) : referee::play(line[i])) << line[i] << " in " << shown;
        if (referee::outcome() != referee::Outcome::Going) {
            EXPECT_EQ(i + 1, line.size()) << "the line goes on after the game has ended: " << shown;
            return;
        }
    }
}

// The words of xboard's thinking lines, "ply score time nodes pv...", the line in SAN.
std::vector<std::vector<std::string>> thinkingLines(const std::string& seen) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : linesOf(seen)) {
        const std::vector<std::string> words = WordsOf(line);
        if (words.size() >= 5 && words[0].find_first_not_of("0123456789") == std::string::npos)
            lines.push_back(words);
    }
    return lines;
}

// Rook and king against king, sixteen reversible half-moves before the hundredth. A search of
// twelve plies leaves its verdicts and lines along its principal variation; the game then
// follows that line, and at its end four half-moves are left. The lines the table and the
// kept lines remember were found with the lower count and go on past the draw.
constexpr const char* SixteenPliesToTheFiftyMoves = "8/8/3k4/8/8/8/8/R3K3 w - - 84 100";
constexpr std::size_t FirstLine = 12;
constexpr std::size_t PliesLeft = 4;

TEST(SearchVerdicts, TheLineShownStopsAtTheFiftyMoveDrawInBothDoors) {
    const char* const fen = SixteenPliesToTheFiftyMoves;
    {
        SCOPED_TRACE("uci");
        UciEngine uci;
        std::string seen;
        uci.bestMove(std::string("position fen ") + fen + "\ngo depth 12\n", seen);
        ASSERT_FALSE(infoLinesWithPv(seen).empty()) << seen;
        const std::vector<std::string> game = uciPv(infoLinesWithPv(seen).back());
        ASSERT_EQ(game.size(), FirstLine) << seen;
        std::string moves;
        for (const std::string& move : game) moves += " " + move;
        uci.bestMove(std::string("position fen ") + fen + " moves" + moves + "\ngo depth 8\n", seen);
        std::size_t longest = 0;
        for (const std::string& line : infoLinesWithPv(seen)) {
            expectLineEndsWithTheGame(fen, game, uciPv(line), false, line);
            longest = std::max(longest, uciPv(line).size());
        }
        EXPECT_EQ(longest, PliesLeft) << seen;
    }
    {
        SCOPED_TRACE("xboard");
        EngineDirectory dir;
        EngineSession engine{dir};
        engine.send(std::string("xboard\nprotover 2\npost\nforce\nsetboard ") + fen + "\nsd 12\ngo\n");
        std::string seen;
        ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen)) << seen;
        ASSERT_FALSE(thinkingLines(seen).empty()) << seen;
        const std::vector<std::string> last = thinkingLines(seen).back();
        ASSERT_EQ(last.size(), 4 + FirstLine) << seen;
        // The engine has played the line's first move; the rest are given in force mode.
        std::vector<std::string> game;
        std::string moves;
        ASSERT_TRUE(referee::setUp(fen));
        for (std::size_t i = 4; i < last.size(); ++i) {
            game.push_back(referee::coordinateOf(last[i]));
            ASSERT_TRUE(referee::play(game.back())) << last[i];
            if (i > 4) moves += game.back() + "\n";
        }
        engine.send("force\n" + moves + "sd 8\ngo\n");
        seen.clear();
        ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen)) << seen;
        std::size_t longest = 0;
        for (const std::vector<std::string>& words : thinkingLines(seen)) {
            const std::vector<std::string> pv(words.begin() + 4, words.end());
            expectLineEndsWithTheGame(fen, game, pv, true, seen);
            longest = std::max(longest, pv.size());
        }
        EXPECT_EQ(longest, PliesLeft) << seen;
        engine.send("quit\n");
        engine.waitForExit(ReplyTimeout);
    }
}

// A game against Sjeng: White's king shuffles while Black's bishop checks. The position after
// 109.Kd4 Be5+ stood on the board after 100...Be5+ and 102...Be5+, so 109.Kd4 lets Black draw
// by a third occurrence. White's n-th move comes after the first 2n - 2 half-moves.
const char* const SjengGame =
    "g1f3 d7d5 g2g3 c7c5 f1g2 b8c6 d2d4 g8f6 e1g1 e7e6 b1c3 f8e7 e2e3 e8g8 f1e1 d8c7 b2b3 f6e4 "
    "c1b2 e4c3 b2c3 c5d4 e3d4 b7b5 e1e3 a7a5 d1d2 a5a4 f3e5 c6e5 e3e5 c8b7 a1e1 f8c8 e5e3 a4b3 "
    "c2b3 a8a7 e1a1 c8a8 b3b4 e7g5 f2f4 g5f6 g2f1 c7c6 g3g4 a7a3 g4g5 f6d8 d2b2 d8b6 c3d2 a3a7 "
    "a2a3 c6e8 a1e1 e8d7 f1h3 d7d8 g1h1 b6c7 e3c3 d8b8 b2c1 c7b6 d2e3 a7a4 e1d1 b8e8 d1d2 a8c8 "
    "c3c8 b7c8 d2c2 c8b7 h3g2 e8d7 c2c3 a4a7 h2h4 b6d8 c1c2 a7a6 c2d3 d8e7 h1g1 e7d6 h4h5 b7c6 "
    "d3c2 d7e8 g2f3 c6b7 c2d3 b7c6 f4f5 e6e5 d4e5 d6e5 c3c5 e5b2 f3d5 a6a3 d5c6 a3d3 c6e8 d3e3 "
    "c5c8 b2d4 g1g2 g8f8 e8b5 f8e7 c8c7 e7f8 b5c4 e3e7 c7c8 e7e8 c8c7 e8e7 c7e7 f8e7 g2f3 f7f6 "
    "g5g6 h7h6 f3e4 d4c3 b4b5 e7d6 b5b6 d6c6 b6b7 c3e5 c4a2 c6c5 a2d5 e5b8 d5e6 b8a7 e6d5 a7b8 "
    "d5a2 c5c6 a2b3 c6d6 b3a4 d6c5 a4d1 c5c6 d1f3 b8a7 e4d3 c6c5 d3e4 c5d6 e4f4 d6c5 f4e3 c5d6 "
    "e3e4 d6c6 f3g2 a7b8 e4d4 c6d6 d4e4 d6c5 e4e3 b8e5 e3e4 c5c4 e4e3 e5d4 e3e4 d4a7 g2f3 a7b8 "
    "e4e3 b8a7 e3f4 c4d4 f3e4 a7b8 f4f3 b8d6 e4c6 d4c5 c6d7 c5b6 d7c8 b6c6 f3e4 d6e5 e4d3 e5f4 "
    "d3d4 f4e5 d4e4 e5d6 e4d4 d6e5 d4c4 e5f4 c4d3 f4d6 d3e3 d6e5 e3e2 e5f4 e2f3 f4h2 f3e3 h2c7";

std::string positionBeforeWhitesMove(const std::vector<std::string>& game, int moveNumber) {
    std::string text = "position startpos moves";
    for (int i = 0; i < 2 * moveNumber - 2; ++i) text += " " + game[std::size_t(i)];
    return text + "\n";
}

// A position as the repetition rule tells positions apart: the key leaves out the side to move.
std::pair<HashKey, int> standing() { return {position.hashKey, int(sideToMove)}; }

// The most times a position has stood on the board once White has played the move and Black
// has replied, over every reply.
int mostOccurrencesAfterAReply(const std::vector<std::string>& played, const std::string& move) {
    const auto replay = [&] {
        EXPECT_TRUE(referee::setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        for (const std::string& m : played) EXPECT_TRUE(referee::play(m)) << m;
        EXPECT_TRUE(referee::play(move)) << move;
    };
    std::map<std::pair<HashKey, int>, int> seen;
    EXPECT_TRUE(referee::setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    ++seen[standing()];
    for (const std::string& m : played) {
        EXPECT_TRUE(referee::play(m)) << m;
        ++seen[standing()];
    }
    replay();
    int most = 0;
    // The referee has no take-back: the game is played again for each reply.
    for (const std::string& reply : referee::legalMoves()) {
        replay();
        EXPECT_TRUE(referee::play(reply)) << reply;
        most = std::max(most, seen[standing()] + 1);
    }
    return most;
}

// The engine, one process as in the game, first searches a position of the shuffle in which
// Be5+ had stood on the board only once, deeply enough to leave verdicts on the positions
// around Kd4; at move 109 a shallower search found them and played Kd4 on their word.
TEST(SearchVerdicts, NoMoveLetsTheOpponentCompleteAThirdOccurrenceOnAnOlderVerdict) {
    std::vector<std::string> game;
    std::istringstream words(SjengGame);
    for (std::string move; words >> move;) game.push_back(move);
    ASSERT_EQ(game.size(), 216u);
    const std::vector<std::string> before109(game.begin(), game.end());

    struct Earlier {
        int moveNumber;
        int depth;
    };
    for (const Earlier earlier : {Earlier{101, 12}, Earlier{102, 10}}) {
        SCOPED_TRACE(earlier.moveNumber);
        UciEngine uci;
        std::string seen;
        uci.bestMove(positionBeforeWhitesMove(game, earlier.moveNumber) + "go depth " +
                         std::to_string(earlier.depth) + "\n",
                     seen);
        const std::string move = uci.bestMove(positionBeforeWhitesMove(game, 109) + "go depth 8\n", seen);
        EXPECT_LT(mostOccurrencesAfterAReply(before109, move), 3) << "109." << move << "\n" << seen;
    }
}

// A search starts where the table's verdict on the root ends, which after a search of the same
// position is past what a limit allows: the limit holds all the same.
TEST(SearchVerdicts, ALimitHoldsWhateverTheTableHoldsOfThePosition) {
    const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6\n";
    UciEngine uci;
    std::string seen;
    for (int search = 0; search < 5; ++search) {
        SCOPED_TRACE(search);
        uci.bestMove(position + "go nodes 1000\n", seen);
        for (const std::string& line : infoLinesWithPv(seen))
            EXPECT_LE(uciField(line, "nodes"), 1000 + CheckInterval) << seen;
    }
    uci.bestMove(position + "go depth 7\n", seen);
    uci.bestMove(position + "go depth 3\n", seen);
    EXPECT_NE(seen.find("info depth 3 "), std::string::npos) << seen;
    for (const std::string& line : infoLinesWithPv(seen)) EXPECT_LE(uciField(line, "depth"), 3) << seen;
}

// xboard's depth limit after a search that left a deep verdict on the next position: the
// engine's move and the reply it expected bring the game there.
TEST(SearchVerdicts, XboardsDepthLimitHoldsOnAPositionTheTableKnowsDeeper) {
    EngineDirectory dir;
    EngineSession engine{dir};
    engine.send("xboard\nprotover 2\nnew\npost\nsd 7\nforce\ne2e4\ne7e5\ng1f3\nb8c6\ngo\n");
    std::string seen;
    const std::optional<std::string> first = engine.readUntil("move ", ReplyTimeout, &seen);
    ASSERT_TRUE(first) << seen;
    // The last thinking line: "7 score time nodes d4 exd4 ...", its second move the reply.
    std::vector<std::string> last;
    for (const std::string& line : linesOf(seen))
        if (line.rfind("7 ", 0) == 0) last = WordsOf(line);
    ASSERT_GE(last.size(), 6u) << seen;
    ASSERT_TRUE(referee::setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6"}) ASSERT_TRUE(referee::play(move));
    ASSERT_TRUE(referee::playSan(last[4]));
    const std::string reply = referee::coordinateOf(last[5]);
    ASSERT_FALSE(reply.empty()) << last[5];

    engine.send("sd 3\n" + reply + "\n");
    seen.clear();
    ASSERT_TRUE(engine.readUntil("move ", ReplyTimeout, &seen)) << seen;
    bool third = false;
    for (const std::vector<std::string>& words : thinkingLines(seen)) {
        EXPECT_LE(std::stoi(words[0]), 3) << seen;
        third = third || words[0] == "3";
    }
    EXPECT_TRUE(third) << seen;
    engine.send("quit\n");
    engine.waitForExit(ReplyTimeout);
}

}  // namespace
