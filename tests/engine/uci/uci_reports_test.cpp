// What a UCI tester's tool checks of every search, end to end through the binary: each "go"
// ends by itself under its limits, the last info line before bestmove begins with the move
// played, and every PV shown stops where the game would end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/session/door_input.h"
#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"
#include "support/source_tree.h"
#include "support/text_lines.h"

namespace {

// Long enough for any search here, even in a sanitizer build.
constexpr int ReplyTimeout = 120;
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The moves after "pv" in an info line.
std::vector<std::string> pvOf(const std::string& line) {
    const std::vector<std::string> words = WordsOf(line);
    const auto pv = std::find(words.begin(), words.end(), "pv");
    return pv == words.end() ? std::vector<std::string>{} : std::vector<std::string>(pv + 1, words.end());
}

// The number after a field's name in an info line; -1 without it.
long long fieldOf(const std::string& line, const std::string& name) {
    const std::vector<std::string> words = WordsOf(line);
    const auto field = std::find(words.begin(), words.end(), name);
    return field == words.end() || field + 1 == words.end() ? -1 : std::stoll(*(field + 1));
}

// The last info line with a PV before the bestmove at the end of `seen`.
std::string lastPvLine(const std::string& seen) {
    std::string last;
    for (const std::string& line : linesOf(seen))
        if (line.rfind("info ", 0) == 0 && line.find(" pv ") != std::string::npos) last = line;
    return last;
}

// The game of a "position" command: its setup and moves.
struct Game {
    std::string fen;
    std::vector<std::string> moves;
};

// Every PV is true to the game: its moves are legal one after another from the root, and it
// stops with the move that mates or stalemates, or that brings a position a second time on the
// line (the root counting) or a third time counting the game.
void expectPvTrueToGame(const Game& game, const std::string& infoLine) {
    ASSERT_TRUE(referee::setUp(game.fen.c_str()));
    std::map<HashKey, int> inGame;
    for (const std::string& move : game.moves) {
        ++inGame[position.hashKey];
        ASSERT_TRUE(referee::play(move)) << move;
    }
    std::map<HashKey, int> onLine{{position.hashKey, 1}};
    const std::vector<std::string> pv = pvOf(infoLine);
    for (std::size_t i = 0; i < pv.size(); ++i) {
        ASSERT_TRUE(referee::play(pv[i])) << pv[i] << " is not legal in: " << infoLine;
        const HashKey key = position.hashKey;
        const bool repeats = onLine[key] >= 1 || onLine[key] + inGame[key] >= 2;
        ++onLine[key];
        const referee::Outcome outcome = referee::outcome();
        const bool ends = repeats || outcome == referee::Outcome::Mate || outcome == referee::Outcome::Stalemate;
        if (ends) {
            EXPECT_EQ(i + 1, pv.size()) << "the line goes on after the game has ended: " << infoLine;
            return;
        }
    }
}

struct GoCase {
    const char* name;
    Game game;
    const char* go;
    // The bestmove must be one of these (any legal move when empty).
    std::vector<std::string> moves;
    // Text the output must hold.
    const char* says;
};

class UciSearch : public ::testing::Test {
protected:
    EngineDirectory dir;
    EngineSession engine{dir, {"--uci"}};

    void SetUp() override {
        engine.send("uci\nisready\n");
        ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout));
    }

    // Sends the position and the go, and reads to the bestmove, which must come without a
    // "stop". Checks the move against the game and against the last PV, and every PV.
    std::string search(const Game& game, const std::string& go, std::string& seen) {
        std::string position = "position fen " + game.fen;
        if (!game.moves.empty()) position += " moves";
        for (const std::string& move : game.moves) position += " " + move;
        engine.send(position + "\n" + go + "\n");
        const std::optional<std::string> best = engine.readUntil("bestmove ", ReplyTimeout, &seen);
        EXPECT_TRUE(best) << go << ": no bestmove without a stop\n" << seen;
        if (!best) return "";
        const std::string move = WordsOf(*best)[1];
        const std::string last = lastPvLine(seen);
        EXPECT_FALSE(last.empty()) << go << ": no info line with a PV before bestmove\n" << seen;
        const std::vector<std::string> pv = pvOf(last);
        EXPECT_TRUE(!pv.empty() && pv.front() == move) << go << ": bestmove " << move << " after " << last;
        for (const std::string& line : linesOf(seen))
            if (line.find(" pv ") != std::string::npos) expectPvTrueToGame(game, line);
        EXPECT_TRUE(referee::setUp(game.fen.c_str()));
        for (const std::string& played : game.moves) EXPECT_TRUE(referee::play(played));
        EXPECT_TRUE(referee::play(move)) << go << ": bestmove " << move << " is not legal";
        return move;
    }
};

const Game Start{StartFen, {}};
const Game MateInTwo{"k7/8/2K5/8/8/8/8/7R w - - 0 1", {}};

// Each form of "go" ends by itself within its limit, and says what it should.
TEST_F(UciSearch, EveryGoFormEndsUnderItsLimit) {
    const std::vector<GoCase> cases = {
        {"nodes", Start, "go nodes 1000", {}, "info depth "},
        {"mate", MateInTwo, "go mate 2", {"c6b6", "c6c7"}, "score mate 2 "},
        {"no mate within the limit", MateInTwo, "go mate 1 depth 4", {"c6b6", "c6c7"}, "score mate 2 "},
        {"depth 0", Start, "go depth 0", {}, "bestmove "},
        {"depth -1", Start, "go depth -1", {}, "bestmove "},
        {"movetime 0", Start, "go movetime 0", {}, "bestmove "},
        {"movetime -10", Start, "go movetime -10", {}, "bestmove "},
        {"searchmoves with a clock", Start, "go searchmoves e2e4 wtime 100 btime 100", {"e2e4"}, "bestmove e2e4"},
        {"searchmoves of two", Start, "go searchmoves a2a3 h2h3 depth 4", {"a2a3", "h2h3"}, "info depth 4 "},
        {"searchmoves none legal", Start, "go searchmoves e2e5 a7a6 depth 3", {},
         "info string no legal move in searchmoves; every move is searched\n"},
    };
    for (const GoCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        const std::string move = search(c.game, c.go, seen);
        if (!c.moves.empty()) {
            EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), move), c.moves.end()) << move << "\n" << seen;
        }
        EXPECT_NE(seen.find(c.says), std::string::npos) << seen;
    }
}

// The node limit is looked at every few thousand nodes: the search ends near it, far below
// what the same position searched for a second would take.
TEST_F(UciSearch, NodeLimitEndsNearIt) {
    std::string seen;
    search(Game{"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", {}}, "go nodes 20000", seen);
    const long long nodes = fieldOf(lastPvLine(seen), "nodes");
    EXPECT_GT(nodes, 0) << seen;
    EXPECT_LT(nodes, 60000) << seen;
}

// A search stopped before its first iteration ends, and one stopped at once, still show a line
// for the move they play.
TEST_F(UciSearch, StoppedSearchShowsTheMoveItPlays) {
    engine.send("position startpos moves e2e4 c7c5\ngo infinite\nstop\n");
    std::string seen;
    const std::optional<std::string> best = engine.readUntil("bestmove ", ReplyTimeout, &seen);
    ASSERT_TRUE(best);
    const std::vector<std::string> pv = pvOf(lastPvLine(seen));
    ASSERT_FALSE(pv.empty()) << seen;
    EXPECT_EQ(pv.front(), WordsOf(*best)[1]) << seen;
}

// Lines that would walk through repetitions: the game has been in the initial position twice,
// so any line back to it ends there; and a mate's line ends with the mated side to move.
TEST_F(UciSearch, PvStopsWhereTheGameWouldEnd) {
    const Game twice{StartFen, {"g1f3", "g8f6", "f3g1", "f6g8"}};
    const Game thrice{StartFen, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}};
    for (const Game& game : {twice, thrice}) {
        std::string seen;
        search(game, "go depth 7", seen);
    }
    std::string seen;
    search(MateInTwo, "go depth 6", seen);
    // Mate in two: three plies, the last one mating.
    EXPECT_EQ(pvOf(lastPvLine(seen)).size(), 3u) << seen;
}

// A mate's line goes all the way: "mate N" shows 2N-1 plies (N < 0: 2|N|) ending in checkmate,
// every iteration that announces one. Lines of mates found past the nominal depth used to end
// where the table had lost a move of them.
TEST_F(UciSearch, MatingPvGoesAllTheWayToTheMate) {
    const struct {
        Game game;
        const char* go;
    } cases[] = {
        {MateInTwo, "go depth 6"},
        {{"k7/8/1K6/8/8/8/8/7R b - - 0 1", {}}, "go depth 4"},      // mated in one
        {{"5q2/k1K5/8/8/8/8/8/8 b - - 0 1", {}}, "go depth 10"},     // queen against king, in 5
        {{"8/8/8/7Q/8/8/1k6/6K1 w - - 0 1", {}}, "go depth 13"},     // in 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game.fen);
        std::string seen;
        search(c.game, c.go, seen);
        int mates = 0;
        for (const std::string& line : linesOf(seen)) {
            const long long mate = fieldOf(line, "mate");
            if (mate == -1 && line.find(" mate -1 ") == std::string::npos) continue;
            ++mates;
            const std::vector<std::string> pv = pvOf(line);
            EXPECT_EQ(pv.size(), std::size_t(mate > 0 ? 2 * mate - 1 : -2 * mate)) << line;
            ASSERT_TRUE(referee::setUp(c.game.fen.c_str()));
            for (const std::string& move : pv) ASSERT_TRUE(referee::play(move)) << line;
            EXPECT_EQ(referee::outcome(), referee::Outcome::Mate) << line;
        }
        EXPECT_GT(mates, 0) << seen;
    }
}

// Every iteration's line tells how deep the search went, quiescence included, and how much of
// the table this search has written; a search past its first second tells the root move it is
// at, a legal one, and none before that second. A short search after a long one counts only
// its own entries, not those the long one left.
TEST_F(UciSearch, LinesTellSelectiveDepthHashfullAndTheRootMoveOfALongSearch) {
    const Game game{"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", {}};
    // The lines of one search, each checked on the way: the last hashfull shown, and whether
    // quiescence took a line past the nominal depth.
    struct Seen {
        long long hashfull = -1;
        bool pastDepth = false;
    };
    const auto checkLines = [](const Game& searched, const std::string& seen, bool expectRootMoves) {
        Seen result;
        long long& hashfull = result.hashfull;
        bool rootMoveTold = false;
        for (const std::string& line : linesOf(seen)) {
            SCOPED_TRACE(line);
            if (line.find(" currmove ") != std::string::npos) {
                rootMoveTold = true;
                const std::vector<std::string> words = WordsOf(line);
                const auto move = std::find(words.begin(), words.end(), "currmove");
                EXPECT_TRUE(referee::setUp(searched.fen.c_str()));
                for (const std::string& played : searched.moves) EXPECT_TRUE(referee::play(played));
                EXPECT_TRUE(move + 1 != words.end() && referee::play(*(move + 1)));
                EXPECT_GE(fieldOf(line, "currmovenumber"), 1);
                continue;
            }
            if (line.rfind("info depth ", 0) != 0 || line.find(" pv ") == std::string::npos) continue;
            // The line of the move played may be the table's verdict, which knows no plies.
            const long long selective = fieldOf(line, "seldepth");
            if (selective != -1) {
                EXPECT_GE(selective, fieldOf(line, "depth"));
                result.pastDepth = result.pastDepth || selective > fieldOf(line, "depth");
            }
            const long long full = fieldOf(line, "hashfull");
            if (full == -1) continue;
            EXPECT_GE(full, 0);
            EXPECT_LE(full, 1000);
            // A search only writes more of the table.
            EXPECT_GE(full, hashfull);
            hashfull = full;
            if (rootMoveTold) {
                EXPECT_GE(fieldOf(line, "time"), 1000) << "a root move told in the first second";
            }
        }
        EXPECT_EQ(rootMoveTold, expectRootMoves) << seen;
        return result;
    };
    engine.send("ucinewgame\n");
    std::string seen;
    search(game, "go movetime 3000", seen);
    const Seen longSearch = checkLines(game, seen, true);
    EXPECT_GT(longSearch.hashfull, 0) << seen;
    EXPECT_TRUE(longSearch.pastDepth) << seen;

    const Game next{game.fen, {"f1b5"}};
    seen.clear();
    search(next, "go depth 3", seen);
    const Seen shortSearch = checkLines(next, seen, false);
    EXPECT_GE(shortSearch.hashfull, 0) << seen;
    EXPECT_LT(shortSearch.hashfull, longSearch.hashfull) << seen;
}

// A book move comes with a line of its own that a tester's tool accepts, and the book's
// info string beside it; OwnBook false makes the engine search the same position.
TEST_F(UciSearch, BookMoveHasItsLineAndOwnBookTurnsTheBookOff) {
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    engine.send("ucinewgame\n");
    std::string seen;
    const std::string move = search(Start, "go wtime 60000 btime 60000", seen);
    EXPECT_TRUE(std::regex_search(seen, std::regex("info depth 1 score cp 0 time 0 nodes 0 nps 0 pv " + move +
                                                   "\ninfo string book move\nbestmove " + move)))
        << seen;
    engine.send("setoption name OwnBook value false\nucinewgame\n");
    seen.clear();
    search(Start, "go depth 3", seen);
    EXPECT_EQ(seen.find("book move"), std::string::npos) << seen;
    EXPECT_NE(seen.find("info depth 3 "), std::string::npos) << seen;
}

// Hash takes any size in its range, rounded down to a power of two and said so; the book
// comes back with the next position, the table being emptied.
TEST(UciOptions, HashIsSetWithinItsRangeAndTheBookStays) {
    EngineDirectory dir;
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    const EngineRun run = dir.run(
        "uci\nsetoption name Hash value 16\nsetoption name Hash value 100\nsetoption name Hash value 0\n"
        "setoption name Hash value lots\nsetoption name OwnBook value maybe\nposition startpos\n"
        "go wtime 60000 btime 60000\nisready\n",
        60);
    EXPECT_NE(run.output.find("option name Hash type spin default 64 min 1 max 65536\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("option name OwnBook type check default true\n"), std::string::npos);
    const std::string after = run.output.substr(run.output.find("uciok\n"));
    EXPECT_EQ(after.substr(0, after.find("info depth")),
              "uciok\ninfo string Hash set to 64 MB\n"
              "info string option Hash refused: Hash is a size in MB from 1 to 65536\n"
              "info string option Hash refused: Hash is a size in MB from 1 to 65536\n"
              "info string option OwnBook refused: OwnBook is true or false\n");
    EXPECT_NE(run.output.find("info string book move\n"), std::string::npos) << run.output;
    EXPECT_NE(run.log.find("-M: table of 16 MB\n"), std::string::npos) << run.log;
}

// A second engine in the same folder writes its own log and tells the GUI its name.
TEST(UciOptions, ASecondEngineNamesItsLog) {
    EngineDirectory dir;
    EngineSession first(dir, {"--uci"});
    first.send("uci\n");
    std::string seen;
    ASSERT_TRUE(first.readUntil("uciok", ReplyTimeout, &seen));
    EXPECT_EQ(seen.find("info string log file"), std::string::npos) << seen;
    EngineSession second(dir, {"--uci"});
    second.send("uci\n");
    seen.clear();
    ASSERT_TRUE(second.readUntil("uciok", ReplyTimeout, &seen));
    std::smatch named;
    ASSERT_TRUE(std::regex_search(seen, named, std::regex(R"(info string log file (Drogun-\d+\.log)\n)"))) << seen;
    const std::string secondLog = named[1].str();
    second.send("quit\n");
    first.send("quit\n");
    EXPECT_EQ(second.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(first.waitForExit(ReplyTimeout), 0);
    // Each log holds its own engine's words, whole.
    EXPECT_NE(dir.readFile(secondLog).find("::cmd:: uci\n::cmd:: quit\n"), std::string::npos);
    EXPECT_NE(dir.readFile("Drogun.log").find("::cmd:: uci\n::cmd:: quit\n"), std::string::npos);
}

}  // namespace
