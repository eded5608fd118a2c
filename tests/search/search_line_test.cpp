// The line a GUI is shown for a mate: the mate's length, ending in it, even where the table has
// lost the last plies or kept a cut-off's move in place of the mating one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/consistency.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "search/game_pv.h"
#include "search/scores.h"
#include "search/search_line.h"
#include "search/transposition.h"
#include "search_fixture.h"

namespace {

// Mate in two: Kb6 Kb8 Rh8#.
constexpr const char* MateInTwo = "k7/8/2K5/8/8/8/8/7R w - - 0 1";
constexpr int MateInTwoScore = MateBase - 3;

struct LineCase {
    const char* name;
    const char* fen;
    int score;
    std::vector<const char*> searched;  // the root's line as the search left it
    std::vector<const char*> shown;     // the line SearchedLine gives
    bool endsInMate;
};

class SearchLineTest : public SearchFixture {
protected:
    // The line as text, and whether playing it from the live position ends in checkmate; the
    // position is left as it was. Each move is tested first, as a game plays it: that is also
    // what confirms a castling the move before left pending.
    static std::vector<std::string> texts(const Move* moves, int count, bool& mates) {
        std::vector<std::string> out;
        std::vector<PlyRecord> records(std::size_t(count) + 1);
        for (int i = 0; i < count; ++i) {
            out.push_back(textOf(moves[i]));
            EXPECT_TRUE(isLegalMove(moves[i])) << out.back();
            writeSnapshot(records[std::size_t(i)]);
            makeMove(moves[i], records[std::size_t(i)]);
        }
        Move replies[MoveListCapacity];
        mates = legalMoves(replies) == 0 && sideToMoveInCheck();
        for (int i = count - 1; i >= 0; --i) unmakeMove(moves[i], records[std::size_t(i)]);
        return out;
    }
};

// The table is empty after the setup: whatever the searched line lacks, only trying every
// move can find.
TEST_F(SearchLineTest, AMatesLineIsCompletedAndEndsInTheMate) {
    const LineCase cases[] = {
        {"the last two plies lost", MateInTwo, MateInTwoScore, {"c6b6"}, {"c6b6", "a8b8", "h1h8"}, true},
        {"all of it lost", MateInTwo, MateInTwoScore, {}, {"c6b6", "a8b8", "h1h8"}, true},
        {"a last move that does not mate", MateInTwo, MateInTwoScore, {"c6b6", "a8b8", "h1h7"},
         {"c6b6", "a8b8", "h1h8"}, true},
        {"mated in one, the reply lost", "k7/8/1K6/8/8/8/8/7R b - - 0 1", -(MateBase - 2), {"a8b8"},
         {"a8b8", "h1h8"}, true},
        // A mate the position does not have is not made up: the line stays as it was.
        {"no such mate", initialFen, MateInTwoScore, {"e2e4", "e7e5"}, {"e2e4", "e7e5"}, false},
        // Not a mate: the searched line as it is, castlings and the moves after them included.
        {"a quiet line", MateInTwo, 500, {"c6b6", "a8b8"}, {"c6b6", "a8b8"}, false},
        {"castlings", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 0, {"e1g1", "e8c8", "g1h1"},
         {"e1g1", "e8c8", "g1h1"}, false},
        // The same with a mate claimed: the moves after the castlings are tried on the position.
        {"castlings, a mate claimed", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", MateBase - 5,
         {"e1g1", "e8c8", "g1h1"}, {"e1g1", "e8c8", "g1h1"}, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(c.fen);
        SearchLine& root = searchLines[0];
        root.length = int(c.searched.size());
        root.tableContinues = true;
        {
            std::vector<PlyRecord> records(c.searched.size());
            for (std::size_t i = 0; i < c.searched.size(); ++i) {
                root.moves[i] = moveOf(c.searched[i]);
                writeSnapshot(records[i]);
                makeMove(root.moves[i], records[i]);
            }
            for (std::size_t i = c.searched.size(); i-- > 0;) unmakeMove(root.moves[i], records[i]);
        }
        const HashKey key = position.hashKey;
        Move moves[63];
        const int count = SearchedLine(moves, 63, c.score);
        // The live position is as it was, down to the rotated sets.
        EXPECT_EQ(position.hashKey, key);
        EXPECT_TRUE(positionIsConsistent("after SearchedLine"));
        bool mates = false;
        EXPECT_EQ(texts(moves, count, mates), std::vector<std::string>(c.shown.begin(), c.shown.end()));
        EXPECT_EQ(mates, c.endsInMate);
        EXPECT_EQ(plyCursor, searchPlies);
    }
}

// Mates longer than trying every move can afford, the mated side's among them: the line shown
// is as long as the mate announced and ends in it, whatever defence it takes.
TEST_F(SearchLineTest, ALongerMatesLineIsFoundToItsEnd) {
    struct LongCase {
        const char* name;
        const char* fen;
        int score;
        std::vector<const char*> searched;
    };
    const LongCase cases[] = {
        {"mated in three, only the first move kept", "r1b3r1/pppp1p1p/8/8/1kRQ1B2/8/4BPPP/4b1K1 b - - 0 27",
         -(MateBase - 6), {"b4b3"}},
        {"mating in three, nothing kept", "r1b3r1/pppp1p1p/8/8/2RQ1B2/1k6/4BPPP/4b1K1 w - - 1 28", MateBase - 5, {}},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(c.fen);
        SearchLine& root = searchLines[0];
        root.length = int(c.searched.size());
        root.tableContinues = true;
        for (std::size_t i = 0; i < c.searched.size(); ++i) root.moves[i] = moveOf(c.searched[i]);
        const HashKey key = position.hashKey;
        Move moves[63];
        const int count = SearchedLine(moves, 63, c.score);
        EXPECT_EQ(position.hashKey, key);
        EXPECT_TRUE(positionIsConsistent("after SearchedLine"));
        const int plies = c.score > 0 ? MateBase - c.score : MateBase + c.score;
        EXPECT_EQ(count, plies);
        bool mates = false;
        const std::vector<std::string> shown = texts(moves, count, mates);
        EXPECT_TRUE(mates) << ::testing::PrintToString(shown);
        if (!c.searched.empty()) {
            EXPECT_EQ(shown.front(), c.searched.front());
        }
    }
}

// A long mate the table holds under other scores (an earlier search's, from another root):
// the table's moves make the line when they mate exactly where the score says, and only then.
TEST_F(SearchLineTest, ALongMateIsReadFromTheTablesMovesWhateverTheirScores) {
    constexpr const char* RookEnding = "8/4k3/R7/3K4/8/8/8/8 b - - 10 92";
    const std::vector<const char*> mate = {"e7f7", "a6e6", "f7f8", "d5d6", "f8f7", "d6d7", "f7g8", "e6e7", "g8h8",
                                           "d7e6", "h8g8", "e6d5", "g8f8", "e7h7", "f8e8", "d5d6", "e8d8", "h7h8"};
    const int matedInNine = -(MateBase - int(mate.size()));
    for (const int score : {matedInNine, matedInNine - 2}) {
        SCOPED_TRACE(score);
        setUpFen(RookEnding);
        {
            // Every position of the line holds its move with a score that is no mate at all.
            PlayedLine line;
            for (const char* text : mate) {
                ttStore(1, BoundLower, 0, moveOf(text));
                ASSERT_TRUE(line.play(moveOf(text))) << text;
            }
        }
        SearchLine& root = searchLines[0];
        root.length = 1;
        root.moves[0] = moveOf(mate[0]);
        root.tableContinues = true;
        Move moves[63];
        const int count = SearchedLine(moves, 63, score);
        bool mates = false;
        const std::vector<std::string> shown = texts(moves, count, mates);
        if (score == matedInNine) {
            EXPECT_EQ(shown, std::vector<std::string>(mate.begin(), mate.end()));
            EXPECT_TRUE(mates);
        } else {
            // A mate two plies longer than the table's moves give: not made up from them.
            EXPECT_NE(count, int(mate.size())) << ::testing::PrintToString(shown);
        }
    }
}

// The search counts a repetition as a draw only at its second occurrence below the root's child,
// so a mate's line it proved can come back to the root, where the line shown has to stop: the
// mated side's checks in a lost ending, from games. The line goes another way to the mate.
TEST_F(SearchLineTest, AMatesLineGoesAroundAPositionThatEndsTheGame) {
    struct RepeatCase {
        const char* fen;
        int score;
        std::vector<const char*> searched;  // back at the root after its fourth move
    };
    const RepeatCase cases[] = {
        // The rook steps away and back, and the mate follows from the root a second time.
        {MateInTwo, MateBase - 7, {"h1h2", "a8b8", "h2h1", "b8a8", "c6b6", "a8b8", "h1h8"}},
        {"5RQ1/4k1p1/b1pqp1B1/2P3P1/3P4/1p2P3/8/7K b - - 2 40", -(MateBase - 6), {"d6d5", "h1h2", "d5d6", "h2h1"}},
        {"3kr3/p1p2ppp/2nb2q1/7K/3P4/5B2/PPP1P3/RNBQ4 w - - 1 21", -(MateBase - 6), {"h5h4", "g6g3", "h4h5", "g3g6"}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.fen);
        setUpFen(c.fen);
        SearchLine& root = searchLines[0];
        root.length = int(c.searched.size());
        root.tableContinues = true;
        {
            PlayedLine searched;
            for (std::size_t i = 0; i < c.searched.size(); ++i) {
                root.moves[i] = moveOf(c.searched[i]);
                ASSERT_TRUE(searched.play(root.moves[i])) << c.searched[i];
            }
        }
        Move moves[63];
        const int count = SearchedLine(moves, 63, c.score);
        bool mates = false;
        const std::vector<std::string> shown = texts(moves, count, mates);
        const int plies = c.score > 0 ? MateBase - c.score : MateBase + c.score;
        EXPECT_EQ(count, plies) << ::testing::PrintToString(shown);
        EXPECT_TRUE(mates) << ::testing::PrintToString(shown);
        EXPECT_EQ(GamePvLength(moves, count), count) << ::testing::PrintToString(shown);
        // The line starts as the search's did: only its last plies are found again.
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2),
                  std::vector<std::string>(c.searched.begin(), c.searched.begin() + 2));
    }
}

// A mate's line kept for an exact result stays while a search keeps the lines of thousands of
// other positions that are no mate: a later search reaching the position through the table
// shows the mate from it.
TEST_F(SearchLineTest, AMatesKeptLineOutlastsOtherPositionsLines) {
    setUpFen(MateInTwo);
    const std::vector<const char*> mate = {"c6b6", "a8b8", "h1h8"};
    SearchLine& line = searchLines[0];
    line.length = int(mate.size());
    line.tableContinues = false;
    for (std::size_t i = 0; i < mate.size(); ++i) line.moves[i] = moveOf(mate[i]);
    rememberLine(0, MateInTwoScore);

    // Every position four plies from the start (some 200000, many times the lines kept) keeps a
    // line of one move with a score of 0.
    setUpFen(initialFen);
    int kept = 0;
    const auto keepBelow = [&](const auto& self, int plies) -> void {
        Move legal[MoveListCapacity];
        const int count = legalMoves(legal);
        if (plies == 0) {
            if (count == 0) return;
            line.length = 1;
            line.moves[0] = legal[0];
            rememberLine(0, 0);
            ++kept;
            return;
        }
        for (int i = 0; i < count; ++i) {
            PlayedLine played;
            ASSERT_TRUE(played.play(legal[i]));
            self(self, plies - 1);
        }
    };
    keepBelow(keepBelow, 4);
    ASSERT_GT(kept, 190000);

    setUpFen(MateInTwo);
    startLine(0, true);
    recallLine(0, moveOf("c6b6"), MateInTwoScore);
    bool mates = false;
    EXPECT_EQ(texts(searchLines[0].moves, searchLines[0].length, mates),
              std::vector<std::string>(mate.begin(), mate.end()));
    EXPECT_TRUE(mates);
}

// A queen's mate of the mated side, longer than trying every move can afford (from a game): the
// table holds each of its positions with the mate's score, but the mating side's with the moves
// of earlier cut-offs, which do not keep to it. The line follows the scores of the positions the
// moves lead to, and only the line's first move is the table's.
TEST_F(SearchLineTest, ALongMateFollowsTheTablesScoresWhereItsMovesAreLost) {
    constexpr const char* QueenEnding = "8/8/8/3k4/8/8/1Q6/K7 b - - 10 80";
    const std::vector<const char*> mate = {"d5e6", "a1b1", "e6f5", "b1c2", "f5e4", "b2f6", "e4e3", "f6h4",
                                           "e3f3", "c2d3", "f3g2", "d3e3", "g2g1", "h4f2", "g1h1", "f2f1",
                                           "h1h2", "e3e4", "h2g3", "f1g1", "g3h3", "e4f4", "h3h4", "g1h2"};
    const int plies = int(mate.size());
    setUpFen(QueenEnding);
    {
        PlayedLine line;
        for (int i = 0; i < plies; ++i) {
            const Move lineMove = moveOf(mate[std::size_t(i)]);
            Move legal[MoveListCapacity];
            const int count = legalMoves(legal);
            const Move cutOffs = legal[0] != lineMove || count == 1 ? legal[0] : legal[1];
            // The mated side's score at even distances, the mating side's at odd ones.
            const int score = i % 2 == 0 ? plies - MateBase : MateBase - plies;
            ttStore(std::uint8_t(plies - i), BoundExact, std::int16_t(score), i % 2 == 0 ? lineMove : cutOffs, i);
            ASSERT_TRUE(line.play(lineMove)) << mate[std::size_t(i)];
        }
    }
    SearchLine& root = searchLines[0];
    root.length = 0;
    root.tableContinues = true;
    Move moves[63];
    const int count = SearchedLine(moves, 63, -(MateBase - plies));
    bool mates = false;
    const std::vector<std::string> shown = texts(moves, count, mates);
    EXPECT_EQ(count, plies) << ::testing::PrintToString(shown);
    EXPECT_TRUE(mates) << ::testing::PrintToString(shown);
    EXPECT_EQ(GamePvLength(moves, count), count);
}

}  // namespace
