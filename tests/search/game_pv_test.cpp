#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/game_pv.h"
#include "search_fixture.h"

namespace {

class GamePvTest : public SearchFixture {
protected:
    // The moves of a line from the live position, each checked against the position it is
    // played in; the position is left as it was.
    static std::vector<Move> line(const std::vector<const char*>& texts) {
        std::vector<Move> moves;
        std::vector<PlyRecord> records(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            moves.push_back(moveOf(texts[i]));
            writeSnapshot(records[i]);
            makeMove(moves.back(), records[i]);
        }
        for (std::size_t i = texts.size(); i-- > 0;) unmakeMove(moves[i], records[i]);
        return moves;
    }
};

struct PvCase {
    const char* name;
    const char* fen;
    std::vector<const char*> game;  // played before the root
    std::vector<const char*> pv;
    int kept;
};

TEST_F(GamePvTest, TheLineEndsWhereTheGameWould) {
    const PvCase cases[] = {
        {"a quiet line goes on", initialFen, {}, {"e2e4", "e7e5", "g1f3", "b8c6"}, 4},
        {"back to the root: its second occurrence", initialFen, {},
         {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4"}, 4},
        {"a position of the line again, not the root", initialFen, {},
         {"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, 6},
        // The initial position and the one after g1f3 come back once each from the game (a
        // second occurrence, the game goes on); the root itself ends the line.
        {"positions seen once in the game go on", initialFen, {"g1f3", "g8f6"},
         {"f3g1", "f6g8", "g1f3", "g8f6", "e2e4"}, 4},
        // The position after g1f3 stood twice in the game: the line's first move brings the
        // third occurrence.
        {"the third occurrence counting the game", initialFen,
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, {"g1f3", "b8c6"}, 1},
        {"the mate ends it, with the mated side to move", initialFen, {},
         {"f2f3", "e7e5", "g2g4", "d8h4", "e1f2"}, 4},
        {"a stalemate ends it", "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", {}, {"c1c7", "a8b8"}, 1},
        {"the hundredth reversible half-move ends it", "6k1/8/6K1/8/8/8/8/R7 w - - 98 90", {},
         {"a1b1", "g8h8", "b1a1", "h8g8"}, 2},
        {"a mate on the hundredth half-move ends it as the mate", "6k1/8/6K1/8/8/8/8/R7 w - - 99 90",
         {}, {"a1a8", "g8h8"}, 1},
        {"a capture starts the count again", "6k1/8/6K1/8/8/8/p7/R7 w - - 99 90", {},
         {"a1a2", "g8h8", "a2a1", "h8g8"}, 4},
        // The count goes on from the game's moves before the root.
        {"the game's reversible moves count", "6k1/8/6K1/8/8/8/8/R7 w - - 96 90", {"a1b1", "g8h8"},
         {"b1c1", "h8g8", "c1a1"}, 2},
    };
    for (const PvCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(c.fen);
        for (const char* move : c.game) playGameMove(move);
        const HashKey key = position.hashKey;
        const PlyState* const ply = currentPly;
        // The mate and the stalemate leave no position for the move after them: it is the
        // first move of the line again, which is no move there either.
        std::vector<const char*> legal = c.pv;
        if (c.kept < int(c.pv.size()) && legal.size() == std::size_t(c.kept) + 1) legal.pop_back();
        std::vector<Move> moves = line(legal);
        if (moves.size() < c.pv.size()) moves.push_back(moves.front());
        EXPECT_EQ(GamePvLength(moves.data(), int(moves.size())), c.kept);
        EXPECT_EQ(position.hashKey, key);
        EXPECT_EQ(currentPly, ply);
    }
}

TEST_F(GamePvTest, AMoveThatIsNotLegalAndAllAfterItAreCut) {
    setUpFen(initialFen);
    const std::vector<Move> moves = {moveOf("e2e4"), moveOf("e2e4"), moveOf("d2d4")};
    EXPECT_EQ(GamePvLength(moves.data(), 3), 1);
    EXPECT_EQ(GamePvLength(moves.data(), 0), 0);
}

}  // namespace
