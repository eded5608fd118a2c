#include "search/game_history.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"
#include "book/game_setup.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/search_plies.h"

namespace {

class GameMoves : public ::testing::Test {
protected:
    void setUp(const char* fen) { ASSERT_TRUE(SetupPosition(fen)) << fen; }
    Move parse(const char* text) { return ParseGameMove(text); }
};

struct CastlingCase {
    const char* fen;
    const char* text;
    Square king;
    Colour colour;
    std::uint16_t cleared;   // the side's rights and unconfirmed bit
    std::uint16_t castled;   // stays
    std::uint16_t untouched; // the other side's rights
};

TEST_F(GameMoves, ACommittedCastlingIsConfirmedAtOnce) {
    constexpr const char* White = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
    constexpr const char* Black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
    const CastlingCase cases[] = {
        {White, "e1g1", G1, 1, 0x007, WhiteCastledShort, BlackShortRight | BlackLongRight},
        {White, "e1c1", C1, 1, 0x007, WhiteCastledLong, BlackShortRight | BlackLongRight},
        {Black, "e8g8", G8, 0, 0x038, BlackCastledShort, WhiteShortRight | WhiteLongRight},
        {Black, "e8c8", C8, 0, 0x038, BlackCastledLong, WhiteShortRight | WhiteLongRight},
    };
    for (const CastlingCase& c : cases) {
        setUp(c.fen);
        // A nonzero value is planted first, because a table that was already empty would pass the
        // zero check below even if the commit never cleared it.
        historyTable[1][123] = 77;
        ASSERT_TRUE(CommitGameMove(parse(c.text))) << c.text;
        EXPECT_EQ(position.kingSquare[c.colour], c.king) << c.text;
        EXPECT_EQ(position.castling & c.cleared, 0) << c.text;
        EXPECT_EQ(position.castling & c.castled, c.castled) << c.text;
        EXPECT_EQ(position.castling & c.untouched, c.untouched) << c.text;
        // The game copies follow the live position; the history starts afresh.
        EXPECT_EQ(position.gameCastling, position.castling) << c.text;
        // Colours are 1 for White and 0 for Black, so the exclusive or gives the opponent: after
        // White castles, 1 ^ 1 = 0.
        EXPECT_EQ(gameSideToMove, c.colour ^ 1) << c.text;
        EXPECT_EQ(std::memcmp(position.gameBoard, position.board, 64), 0) << c.text;
        EXPECT_EQ(historyTable[1][123], 0u) << c.text;
        EXPECT_EQ(currentPly, plyStack + 1) << c.text;
    }
}

TEST_F(GameMoves, NoMoveChangesNothing) {
    setUp(initialFen);
    // Comparing the whole structure also catches a change in a field that no check names.
    const Position before = position;
    EXPECT_FALSE(CommitGameMove(NoMove));
    EXPECT_EQ(std::memcmp(&before, &position, sizeof position), 0);
    EXPECT_EQ(currentPly, plyStack);
    EXPECT_EQ(gameSideToMove, White);
}

TEST_F(GameMoves, TheGameCopiesCarryTheEnPassantSquareForTheReply) {
    setUp("4k3/3p4/8/4P3/8/8/8/4K3 b - -");
    ASSERT_TRUE(CommitGameMove(parse("d7d5")));
    // Squares count from a8 = 0 along each rank, then downwards: d6 is file 3 in the third row, 2
    // * 8 + 3 = 19.
    EXPECT_EQ(position.gameEpSquare, 19);  // d6
    const Move reply = parse("e5d6");
    EXPECT_EQ(moveKind(reply), EnPassant);
    EXPECT_TRUE(isLegalMove(reply));
}

// An edit of the side to move drops a square the new side cannot take on: the keys must be
// those of the position without it, on the ply stack too, or the repetition test and the table
// would tell the same position apart.
TEST_F(GameMoves, ADroppedEnPassantSquareTakesItsKeyOutEverywhere) {
    setUp("4k3/3p4/8/4P3/8/8/8/4K3 b - -");
    ASSERT_TRUE(CommitGameMove(parse("d7d5")));
    clearEpSquare();
    EXPECT_EQ(position.epSquare, 0);
    EXPECT_EQ(position.gameEpSquare, 0);
    EXPECT_NE(moveKind(parse("e5d6")), EnPassant);
    EXPECT_EQ(currentPly->key, position.hashKey);
    const HashKey hashKey = position.hashKey;
    const HashKey pawnKey = position.pawnKey;

    setUp("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    EXPECT_EQ(hashKey, position.hashKey);
    EXPECT_EQ(pawnKey, position.pawnKey);
    // Without a square nothing changes.
    clearEpSquare();
    EXPECT_EQ(hashKey, position.hashKey);
    EXPECT_EQ(pawnKey, position.pawnKey);
}

struct LegalityCase {
    const char* fen;
    const char* text;
    bool legal;
};

TEST_F(GameMoves, AMoveIsLegalWhenTheReplyCannotTakeTheKing) {
    const LegalityCase cases[] = {
        {initialFen, "e2e4", true},
        {initialFen, "e2e5", false},  // no such move
        {initialFen, "e7e5", false},  // the other side's man
        {initialFen, "e1e2", false},  // onto its own man
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", "e2d3", false},  // pinned
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", "e1d1", true},
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d1", false},    // into check
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d2", true},     // takes the attacker
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1f1", true},
        {"4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", true},
        {"4k3/8/8/8/8/8/5r2/4K2R w K -", "e1g1", false},   // through an attacked square
        {"4k3/4r3/8/8/8/8/8/4K2R w K -", "e1g1", false},   // out of check
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", true},   // en passant
        {"8/8/8/K2pP2r/8/8/8/4k3 w - d6", "e5d6", false},  // en passant bares the king
        {"8/4P3/8/8/8/8/8/k3K3 w - -", "e7e8", false},     // a promotion names its man
        {"8/4P3/8/8/8/8/8/k3K3 w - -", "e7e8q", true},
        {"8/4P3/8/8/8/8/8/k3K3 w - -", "e7e8n", true},
    };
    for (const LegalityCase& c : cases) {
        setUp(c.fen);
        const Position before = position;
        // Text that fits no move goes through the same two calls, so a false answer does not tell
        // whether the parser or the legality test turned it down.
        EXPECT_EQ(isLegalMove(parse(c.text)), c.legal) << c.fen << " " << c.text;
        EXPECT_EQ(std::memcmp(&before, &position, sizeof position), 0) << c.fen << " " << c.text;
        EXPECT_EQ(currentPly, plyStack);
        EXPECT_EQ(plyCursor, searchPlies);
    }
}

struct EndCase {
    const char* fen;
    // A null pointer skips the check, since the starting position has twenty legal moves and the
    // test does not fix which comes first.
    const char* firstLegal;  // "" for none
    int legalCount;
    bool inCheck;
};

TEST_F(GameMoves, TheFirstLegalMoveAndCheckTellMateFromStalemate) {
    const EndCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/r5K1 w - -", "", 0, true},  // mated
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", "", 0, false},       // stalemated
        {"8/8/8/8/8/1k6/8/Kr6 w - -", "a1b1", 1, true},     // the one way out takes the rook
        {initialFen, nullptr, 20, false},
    };
    for (const EndCase& c : cases) {
        setUp(c.fen);
        const Position before = position;
        const Move first = firstLegalMove();
        if (c.firstLegal) {
            // Room for the longest move text, four characters for the squares and one for the
            // promotion piece, plus the terminating zero.
            char text[6];
            MoveToText(text, first);
            EXPECT_STREQ(first == NoMove ? "" : text, c.firstLegal) << c.fen;
        }
        Move moves[MoveListCapacity];
        EXPECT_EQ(legalMoves(moves), c.legalCount) << c.fen;
        // Mate and stalemate both have a legal count of 0, so only this answer separates them.
        EXPECT_EQ(sideToMoveInCheck(), c.inCheck) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &position, sizeof position), 0) << c.fen;
    }
}

}  // namespace
