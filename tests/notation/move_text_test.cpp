/*
 * Checks the conversion between move codes and coordinate text in both directions. The writing
 * test needs only a move code, while the parsing tests first fill fields of the global position,
 * because the kind of a parsed move depends on the men, the castling rights and the en passant
 * square found there. Squares count from a8 = 0 along each rank down to h1 = 63, so e2 is 6 * 8 +
 * 4 = 52.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "notation/move_text.h"

namespace {

// The buffer holds the longest text, four coordinate characters and a promotion letter, plus the
// terminator. The returned pointer must stand on that terminator, so that a caller can append
// there. The return copies the text into a string before the buffer goes out of scope.
std::string text(Move move) {
    char buffer[6];
    char* end = MoveToText(buffer, move);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(std::size_t(end - buffer), std::strlen(buffer));
    return buffer;
}

TEST(MoveText, WritesCoordinateText) {
    struct Case {
        Move move;
        const char* expected;
    } cases[] = {
        {0xC106, "e8g8"},
        {makeMoveCode(E1, G1, CastleWhiteShort), "e1g1"},
        {makeMoveCode(E8, C8, CastleBlackLong), "e8c8"},
        {makeMoveCode(E1, C1, CastleWhiteLong), "e1c1"},
        {makeMoveCode(0, 0, CastleWhiteShort), "e1g1"},  // castlings ignore their squares
        {makeMoveCode(52, 36), "e2e4"},
        {makeMoveCode(9, A8, CapturePromoteKnight), "b7a8n"},
        {makeMoveCode(12, E8, PromoteQueen), "e7e8q"},
        {makeMoveCode(12, E8, PromoteRook), "e7e8r"},
        {makeMoveCode(12, E8, CapturePromoteBishop), "e7e8b"},
        {makeMoveCode(A1, H8, Capture), "a1h8"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.move), c.expected);
}

// The game copies hold a position; the parsers classify by the men on the squares.
class ParseGameMoveTest : public ::testing::Test {
protected:
    // The position is global, so men and rights set by one test would otherwise change the kinds
    // seen by the next.
    void SetUp() override { clearPosition(); }
    // Fills the game board alone; the live board that ParseMove reads stays empty.
    void put(int square, PieceCode piece) { position.gameBoard[square] = piece; }
};

TEST_F(ParseGameMoveTest, RejectsWhatIsNotACoordinateMove) {
    for (const char* word : {"", "e2", "e2e", "i2e4", "e9e4", "e2e0", "E2E4", "quit", "go", "new", "2e4e"})
        EXPECT_EQ(ParseGameMove(word), NoMove) << word;
}

// No king is placed: the squares and the rights alone decide. A right whose side also carries the
// unconfirmed flag does not count, and the move falls back to Quiet.
TEST_F(ParseGameMoveTest, ClassifiesCastlingsByTheRightsThatAreUsable) {
    struct Case {
        std::uint16_t castling;
        const char* word;
        int kind;
    } cases[] = {
        {BlackShortRight | BlackLongRight, "e8c8", CastleBlackLong},
        {BlackShortRight | BlackLongRight, "e8g8", CastleBlackShort},
        {BlackShortRight | BlackLongRight | BlackUnconfirmed, "e8c8", Quiet},
        {BlackShortRight, "e8c8", Quiet},
        {WhiteShortRight | WhiteLongRight, "e1g1", CastleWhiteShort},
        {WhiteLongRight, "e1c1", CastleWhiteLong},
        {WhiteLongRight, "e1g1", Quiet},
        {WhiteShortRight | WhiteUnconfirmed, "e1g1", Quiet},
        {0, "e1g1", Quiet},
    };
    for (const Case& c : cases) {
        position.gameCastling = c.castling;
        const Move move = ParseGameMove(c.word);
        EXPECT_EQ(moveKind(move), c.kind) << c.word << " " << c.castling;
        EXPECT_EQ(text(move), c.word);
    }
    // Without the long right e8c8 is classified like any other move, so a man on c8 makes it a
    // capture.
    position.gameCastling = BlackShortRight;
    put(C8, BlackBishop);
    EXPECT_EQ(moveKind(ParseGameMove("e8c8")), Capture);
}

TEST_F(ParseGameMoveTest, ClassifiesPawnMovesCapturesAndPromotions) {
    // After 1. e4 d5 2. e5 f5: black pawn f5, white pawn e5, target f6.
    put(28, WhitePawn);
    put(29, BlackPawn);
    // Square 21 is f6: 2 * 8 + 5.
    position.gameEpSquare = 21;
    EXPECT_EQ(ParseGameMove("e5f6"), makeMoveCode(28, 21, EnPassant));
    // A king next to f6 (kings are not on the board) moves there quietly.
    EXPECT_EQ(ParseGameMove("g7f6"), makeMoveCode(14, 21, Quiet));
    EXPECT_EQ(ParseGameMove("e5e6"), makeMoveCode(28, 20, Quiet));
    // A pawn cannot capture sideways, yet this parses as a capture: an occupied target is enough,
    // and legality is not tested here.
    EXPECT_EQ(ParseGameMove("e5f5"), makeMoveCode(28, 29, Capture));

    put(12, WhitePawn);
    EXPECT_EQ(ParseGameMove("e7e8q"), makeMoveCode(12, E8, PromoteQueen));
    EXPECT_EQ(ParseGameMove("e7e8n"), makeMoveCode(12, E8, PromoteKnight));
    // The same text now gives a capturing promotion, since only the target square has changed.
    put(E8, BlackRook);
    EXPECT_EQ(ParseGameMove("e7e8q"), makeMoveCode(12, E8, CapturePromoteQueen));
    EXPECT_EQ(ParseGameMove("e7e8b"), makeMoveCode(12, E8, CapturePromoteBishop));
    // A fifth character that names no man makes no move; upper case is not understood.
    EXPECT_EQ(ParseGameMove("e7e8Q"), NoMove);
    EXPECT_EQ(ParseGameMove("e7e8x"), NoMove);
    // Other men ignore a fifth character.
    put(A1, WhiteRook);
    EXPECT_EQ(ParseGameMove("a1a2+"), makeMoveCode(A1, 48, Quiet));
}

TEST_F(ParseGameMoveTest, ParseMoveReadsTheLiveFieldsNotTheGameCopies) {
    // Only live fields are set, so ParseGameMove finds no pawn on e4 and no right to castle. White
    // never captures en passant on d5 in real play; a pawn move onto the stored square suffices.
    position.board[36] = WhitePawn;
    position.epSquare = 27;
    position.castling = WhiteShortRight;
    EXPECT_EQ(ParseMove("e4d5"), makeMoveCode(36, 27, EnPassant));
    EXPECT_EQ(ParseGameMove("e4d5"), makeMoveCode(36, 27, Quiet));
    EXPECT_EQ(moveKind(ParseMove("e1g1")), CastleWhiteShort);
    EXPECT_EQ(moveKind(ParseGameMove("e1g1")), Quiet);
}

}  // namespace
