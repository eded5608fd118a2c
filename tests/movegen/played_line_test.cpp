// Lines played on the live position and taken back.
#include "movegen/played_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/consistency.h"
#include "board/position.h"
#include "book/game_setup.h"
#include "notation/move_text.h"
#include "notation/setup.h"

namespace {

constexpr const char* BothCastlings = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

// Everything playing and taking back may touch.
struct LiveState {
    Position position;
    Colour side;
    PlyState* ply;
};

LiveState liveState() { return {position, sideToMove, currentPly}; }

void expectSameState(const LiveState& a, const LiveState& b) {
    EXPECT_EQ(a.position.hashKey, b.position.hashKey);
    EXPECT_EQ(a.position.pawnKey, b.position.pawnKey);
    EXPECT_EQ(std::memcmp(a.position.board, b.position.board, sizeof a.position.board), 0);
    EXPECT_EQ(std::memcmp(a.position.pieceSet, b.position.pieceSet, sizeof a.position.pieceSet), 0);
    EXPECT_EQ(std::memcmp(a.position.colourSet, b.position.colourSet, sizeof a.position.colourSet), 0);
    EXPECT_EQ(a.position.occupied, b.position.occupied);
    EXPECT_EQ(a.position.occupiedR90, b.position.occupiedR90);
    EXPECT_EQ(a.position.occupiedA1H8, b.position.occupiedA1H8);
    EXPECT_EQ(a.position.occupiedA8H1, b.position.occupiedA8H1);
    EXPECT_EQ(a.position.kingSquare[White], b.position.kingSquare[White]);
    EXPECT_EQ(a.position.kingSquare[Black], b.position.kingSquare[Black]);
    EXPECT_EQ(a.position.castling, b.position.castling);
    EXPECT_EQ(a.position.epSquare, b.position.epSquare);
    EXPECT_EQ(a.position.material, b.position.material);
    EXPECT_EQ(a.side, b.side);
    EXPECT_EQ(a.ply, b.ply);
    EXPECT_EQ(findInconsistency(), nullptr);
}

// The men on the live board, as FEN writes them (its other fields are the game's).
std::string placement() {
    char text[100];
    WriteFen(text);
    const std::string fen = text;
    return fen.substr(0, fen.find(' '));
}

// Plays each word in turn; returns how many were played. A castling stands on its marker
// until the next move's test confirms it: a king of the side to move is never on one, or its
// next snapshot would keep a half-made castling.
int playWords(PlayedLine& line, const std::vector<const char*>& words) {
    for (const char* word : words) {
        if (!line.play(ParseMove(word))) break;
        EXPECT_LT(position.kingSquare[sideToMove], 64) << "after " << word;
    }
    return line.length();
}

struct LineCase {
    const char* name;
    const char* start;
    std::vector<const char*> moves;
    int played;        // the moves played before the first that cannot be
    const char* ends;  // the men after them
};

TEST(PlayedLine, PlaysUpToTheFirstMoveThatIsNotLegalAndRestoresThePosition) {
    const LineCase cases[] = {
        // Both castlings, then a king and a rook move of each castled side: each castling is
        // confirmed before the next move is played on it.
        {"castlings and the moves after them", BothCastlings,
         {"e1g1", "e8c8", "g1h1", "c8b8", "f1e1", "d8e8"}, 6, "1k2r2r/pppppppp/8/8/8/8/PPPPPPPP/R3R2K"},
        {"a castling through an attacked square", "r3k2r/pppppppp/8/8/8/8/PPPPPPbP/R3K2R w KQkq - 0 1",
         {"e1g1"}, 0, "r3k2r/pppppppp/8/8/8/8/PPPPPPbP/R3K2R"},
        {"a move played twice", initialFen, {"e2e4", "e7e5", "e2e4", "g1f3"}, 2,
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR"},
        {"a pinned man", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", {"e2c3"}, 0, "4k3/4r3/8/8/8/8/4N3/4K3"},
        {"a move left in check", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", {"e1e2", "d2e2"}, 0,
         "4k3/8/8/8/8/8/3q4/4K3"},
        {"no move", initialFen, {"a1a1"}, 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetupPosition(c.start));
        const LiveState before = liveState();
        {
            PlayedLine line;
            EXPECT_EQ(playWords(line, c.moves), c.played);
            EXPECT_EQ(placement(), c.ends);
            EXPECT_EQ(findInconsistency(), nullptr);
        }
        expectSameState(liveState(), before);
    }
}

TEST(PlayedLine, TakesBackOneMoveAtATimeAndEndsWhereItHasNoRoom) {
    ASSERT_TRUE(SetupPosition(BothCastlings));
    const LiveState start = liveState();
    PlayedLine line;
    const Move castling = ParseMove("e1c1");
    ASSERT_TRUE(line.play(castling));
    const HashKey afterCastling = position.hashKey;
    ASSERT_TRUE(line.play(ParseMove("e8g8")));
    ASSERT_TRUE(line.play(ParseMove("c1b1")));
    line.takeBack();
    line.takeBack();
    EXPECT_EQ(line.length(), 1);
    EXPECT_EQ(line.moves()[0], castling);
    // The castling is confirmed now (the test of the next move did that), the same position.
    EXPECT_EQ(position.hashKey, afterCastling);
    EXPECT_EQ(placement(), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R");
    EXPECT_EQ(findInconsistency(), nullptr);
    // The same man moving on and back until the line is full: the next move is refused.
    line.takeBackAll();
    expectSameState(liveState(), start);
    const char* shuffle[4] = {"b1c3", "b8c6", "c3b1", "c6b8"};
    ASSERT_TRUE(SetupPosition(initialFen));
    const LiveState initial = liveState();
    for (int i = 0; i < PlayedLine::Capacity; ++i) ASSERT_TRUE(line.play(ParseMove(shuffle[i % 4]))) << i;
    EXPECT_FALSE(line.play(ParseMove(shuffle[PlayedLine::Capacity % 4])));
    EXPECT_EQ(line.length(), PlayedLine::Capacity);
    line.takeBackAll();
    line.takeBack();  // nothing left: no change
    expectSameState(liveState(), initial);
}

}  // namespace
