// Won endings end in a win, end to end: a repetition below the root is seen even when the
// table knows the position from elsewhere, an announced mate is one the engine has (never
// shorter than the shortest there is), and the engine mates against a defender that plays the
// longest defence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/programs.h"
#include "support/referee.h"

namespace {

// Long enough for any search here, even in a sanitizer build.
constexpr int ReplyTimeout = 300;
// Thinking lines give a mate in n moves as 100000 + n (mated: -100000 - n).
constexpr int MateThinking = 100000;

// An xboard session with thinking shown.
class Board {
public:
    Board() {
        engine.send("xboard\nprotover 2\npost\n");
        EXPECT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
    }
    ~Board() {
        engine.send("quit\n");
        engine.waitForExit(ReplyTimeout);
    }

    void send(const std::string& text) { engine.send(text); }

    // Whether a line starting with the prefix comes; the lines before it go into seen.
    bool says(const std::string& prefix, std::string& seen) {
        return engine.readUntil(prefix, ReplyTimeout, &seen).has_value();
    }

    // The engine's next move; the thinking lines before it go into thinking.
    std::string nextMove(std::string& thinking) {
        const std::optional<std::string> line = engine.readUntil("move ", ReplyTimeout, &thinking);
        EXPECT_TRUE(line.has_value()) << "no move; it said:\n" << thinking;
        return line ? line->substr(5) : std::string();
    }

private:
    EngineDirectory dir;
    EngineSession engine{dir};
};

// The mates (in moves, for the side to move: negative when mated) of the thinking lines.
std::vector<int> announcedMates(const std::string& thinking) {
    std::vector<int> mates;
    std::istringstream lines(thinking);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int depth = 0, score = 0;
        if (!(fields >> depth >> score)) continue;
        if (score > MateThinking) mates.push_back(score - MateThinking);
        if (score < -MateThinking) mates.push_back(score + MateThinking);
    }
    return mates;
}

// Black, five pawns up, is checked back and forth by the queen. After Kg8 Qc8+ Kh7 Qf5+ the
// position before Kg8 returns; a third visit there (Kh8 or Kg8 again, then Qc8+ Kh7 Qf5+) is a
// draw. The table holds that position's deep entry from the first search, and a probe taken
// before the draw test hid the repetition two plies down. Kh6 keeps the win.
TEST(WonEndings, TheThirdOccurrenceTwoPliesDownIsSeenThoughTheTableKnowsThePosition) {
    Board board;
    board.send("setboard 8/p1p3pk/8/1p3Q1p/7P/P2Pr3/P4nq1/1K1R4 b - - 0 36\nst 60\nsd 11\ngo\n");
    std::string thinking;
    EXPECT_EQ(board.nextMove(thinking), "h7g8");
    board.send("f5c8\n");
    EXPECT_EQ(board.nextMove(thinking), "g8h7");
    board.send("c8f5\n");
    const std::string third = board.nextMove(thinking);
    EXPECT_NE(third, "h7h8") << thinking;
    EXPECT_NE(third, "h7g8") << thinking;
}

// Queen or rook and king against king: the shortest mate for the side to move, in moves, as
// exact facts of these endings from a retrograde analysis of every position of the ending (for
// the first and third, Stockfish's "go mate 8" finds a mate of that length too). Stockfish's
// ordinary search first reports longer mates (11 for the first, 15 for the second, 10 for the
// third at depth 30). The engine once announced mates of 6 and 7 moves in the first and third,
// and 4 to 8 in the others.
struct KnownMate {
    const char* fen;
    int moves;
};
constexpr KnownMate KnownMates[] = {
    {"3qk3/8/8/8/8/8/8/4K3 b - - 0 1", 8},
    {"2k5/r7/8/8/8/8/6K1/8 b - - 0 1", 12},
    {"8/8/8/3k4/8/8/8/Q3K3 w - - 0 1", 8},
    {"1k6/8/8/7K/3r4/8/8/8 b - - 0 1", 11},
    {"r7/8/8/8/8/2K1k3/8/8 b - - 0 1", 9},
    {"8/6k1/2R5/8/8/8/7K/8 w - - 0 1", 11},
    {"8/8/8/7Q/8/8/1k6/6K1 w - - 0 1", 7},
    {"5q2/k1K5/8/8/8/8/8/8 b - - 0 1", 5},
};

TEST(WonEndings, NoAnnouncedMateIsShorterThanTheShortestThereIs) {
    for (const KnownMate& known : KnownMates) {
        SCOPED_TRACE(known.fen);
        Board board;
        board.send(std::string("setboard ") + known.fen + "\nst 4\ngo\n");
        std::string thinking;
        board.nextMove(thinking);
        for (const int mate : announcedMates(thinking)) {
            EXPECT_GE(mate, known.moves) << thinking;
        }
    }
}

// The first move of every thinking line that announces a mate in one, as coordinate text in
// the referee's position (empty for a move it does not have).
std::vector<std::string> matesInOne(const std::string& thinking) {
    std::vector<std::string> moves;
    std::istringstream lines(thinking);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int depth = 0, score = 0;
        long long centiseconds = 0, nodes = 0;
        std::string first;
        if (!(fields >> depth >> score >> centiseconds >> nodes >> first)) continue;
        if (score == MateThinking + 1) moves.push_back(referee::coordinateOf(first));
    }
    return moves;
}

// A game on a short clock, the table full of entries the searches of earlier moves stored
// through transpositions, some deeper than the search that finds a mate. The engine once
// announced Qh5# and played Qd7+, the move of such an entry for the root, and twice played a
// mate in two that the table held for the root where it had shown a mate in one. Black's
// replies are those of that game while they are legal; a game that went another way goes on
// with the first legal reply.
TEST(WonEndings, EveryAnnouncedMateInOneIsPlayedAndTheGameEndsWon) {
    const char* const fen = "8/8/8/4k3/8/8/8/4K2Q w - - 0 1";
    const std::vector<std::string> replies = {"e5f5", "f5g4", "g4h4", "h4g4", "g4h3", "h3h4",
                                              "h4h3", "h3h2", "h2h1", "h1h2", "h2h1"};
    ASSERT_TRUE(referee::setUp(fen));
    Board board;
    board.send(std::string("new\nforce\neasy\nlevel 0 1 1\nsetboard ") + fen +
               "\ntime 6000\notim 6000\ngo\n");
    int centiseconds = 6000;
    std::string thinking;
    for (std::size_t moves = 0;; ++moves) {
        ASSERT_LT(moves, 40u) << thinking;
        std::string said;
        const std::string move = board.nextMove(said);
        thinking += said;
        for (const std::string& mate : matesInOne(said)) EXPECT_EQ(move, mate) << said;
        ASSERT_TRUE(referee::play(move)) << move << " is not legal\n" << said;
        if (referee::outcome() != referee::Outcome::Going) break;
        std::string reply = moves < replies.size() ? replies[moves] : "";
        const std::vector<std::string> legal = referee::legalMoves();
        if (std::find(legal.begin(), legal.end(), reply) == legal.end()) reply = legal.front();
        ASSERT_TRUE(referee::play(reply));
        centiseconds -= 150;
        board.send("time " + std::to_string(centiseconds) + "\notim " + std::to_string(centiseconds) +
                   "\n" + reply + "\n");
    }
    EXPECT_EQ(referee::outcome(), referee::Outcome::Mate) << thinking;
    std::string end;
    EXPECT_TRUE(board.says("1-0", end)) << end;
}

// Stockfish's reply for the defender, from a short search.
std::string defenderMove(const std::string& fen, const std::vector<std::string>& moves) {
    std::string line = "position fen " + fen + " moves";
    for (const std::string& move : moves) line += " " + move;
    const std::string command = "printf 'uci\\nisready\\n" + line +
                                "\\ngo depth 14\\n' | (PATH=\"$PATH:/usr/games\" timeout 60 "
                                "stockfish; true) | grep -m1 '^bestmove'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[256] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    if (!read) return {};
    std::istringstream words(buffer);
    std::string word, move;
    words >> word >> move;
    return move;
}

// A short margin: a search of depth 10 does not always find the shortest way, only a sure one.
// Depth, not seconds, bounds each move, so a loaded machine plays the same game as an idle one.
constexpr int MateMargin = 3;

TEST(WonEndings, TheEngineMatesAgainstTheLongestDefenceWithinTheDistanceAndAMargin) {
    if (!haveProgram("stockfish")) GTEST_SKIP() << "stockfish is not installed";
    for (const KnownMate& known : {KnownMates[0], KnownMates[1], KnownMates[2]}) {
        SCOPED_TRACE(known.fen);
        ASSERT_TRUE(referee::setUp(known.fen));
        Board board;
        board.send(std::string("setboard ") + known.fen + "\nsd 10\nst 30\ngo\n");
        std::vector<std::string> played;
        int engineMoves = 0;
        std::string thinking;
        for (;;) {
            const std::string move = board.nextMove(thinking);
            ASSERT_TRUE(referee::play(move)) << move << " is not legal\n" << thinking;
            played.push_back(move);
            ++engineMoves;
            if (referee::outcome() != referee::Outcome::Going) break;
            ASSERT_LE(engineMoves, known.moves + MateMargin) << thinking;
            const std::string reply = defenderMove(known.fen, played);
            ASSERT_TRUE(referee::play(reply)) << "the defender's " << reply;
            played.push_back(reply);
            if (referee::outcome() != referee::Outcome::Going) break;
            board.send(reply + "\n");
        }
        EXPECT_EQ(referee::outcome(), referee::Outcome::Mate) << thinking;
        EXPECT_LE(engineMoves, known.moves + MateMargin);
    }
}

}  // namespace
