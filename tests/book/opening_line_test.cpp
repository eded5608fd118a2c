// Opening lines as people write them, resolved against the legal moves of each position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/game_setup.h"
#include "book/opening_line.h"
#include "notation/setup.h"
#include "search/search_plies.h"

namespace {

// Row 0 is rank 8 and column 0 is file a, so e4 gives row 4, column 4: square 36. The tests spell
// out the expected moves with these helpers and compare them with what the reader makes of a text.
// The fixture sets up a position and keeps a copy of it, and each read checks that the board and
// both ply pointers are back where they were, whether the text was accepted or not.
constexpr int square(const char* name) { return makeSquare('8' - name[1], name[0] - 'a'); }
// The kind is part of the code, so a capture, castling or promotion has to be named here or the
// comparison fails.
constexpr Move move(const char* from, const char* to, int kind = Quiet) {
    return makeMoveCode(square(from), square(to), kind);
}

using Moves = std::vector<Move>;

class OpeningLineTest : public ::testing::Test {
protected:
    // Tests call this again for each position of their own; the copy must be taken after the
    // set-up, since read() compares against it. A failed ASSERT leaves only this function, not the
    // test that called it.
    void setUp(const char* fen = initialFen) {
        plyCursor = searchPlies;
        ASSERT_TRUE(SetupPosition(fen)) << fen;
        std::memcpy(&before, &position, sizeof before);
    }
    // GoogleTest calls this one before each test, which therefore starts from the initial
    // position.
    void SetUp() override { setUp(); }

    // Reads the text and checks that the position is left as it was.
    bool read(const std::string& text) {
        // The same line object serves every read of a test, so the reader has to reset what an
        // earlier text left in it.
        const bool result = ReadOpeningLine(text, line);
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << text;
        EXPECT_EQ(plyCursor, searchPlies) << text;
        EXPECT_EQ(currentPly, plyStack) << text;
        return result;
    }
    Moves moves() const { return Moves(line.moves, line.moves + line.length); }

    Position before;
    OpeningLine line;
};

// The variants add or drop move numbers, castling with zeros, marks such as !?, $1, results,
// needless origin squares, tabs and a carriage return. The coordinate text says nothing of kinds,
// yet e1g1 must come out as castling and f6e4 as a capture.
TEST_F(OpeningLineTest, SanAndCoordinateTextsOfOneLineGiveTheSameMoves) {
    const Moves expected = {move("e2", "e4"), move("e7", "e5"), move("g1", "f3"), move("b8", "c6"),
                            move("f1", "b5"), move("g8", "f6"), move("e1", "g1", CastleWhiteShort),
                            move("f6", "e4", Capture)};
    for (const char* text : {"1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. O-O Nxe4",
                             "e4 e5 Nf3 Nc6 Bb5 Nf6 0-0 Nxe4",
                             "1.e4 e5 2.Nf3 Nc6 3.Bb5 3...Nf6 4.O-O! Nxe4!? 1-0",
                             "1. e4 $1 e5 2. Ng1f3 Nb8c6 3. Bb5 Nf6 4. O-O Nxe4 *",
                             "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6 e1g1 f6e4",
                             "\t1. e4  e5\t2. Nf3 Nc6 3. Bb5 Nf6 4. O-O Nxe4 \r"}) {
        EXPECT_TRUE(read(text)) << text;
        EXPECT_EQ(moves(), expected) << text;
        EXPECT_FALSE(line.cut);
    }
}

TEST_F(OpeningLineTest, EveryKindOfMoveIsMatchedWithItsKindBits) {
    struct Case {
        const char* fen;
        const char* text;
        Moves expected;
    };
    // In the two-word cases the second word is resolved in the position after the first, with the
    // other side to move. Promotions are read with or without the equals sign, and in coordinates
    // with a small letter.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O-O O-O",
         {move("e1", "c1", CastleWhiteLong), move("e8", "g8", CastleBlackShort)}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8 e1g1",
         {move("e8", "c8", CastleBlackLong), move("e1", "g1", CastleWhiteShort)}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", {move("e5", "d6", EnPassant)}},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "a8=Q", {move("a7", "a8", PromoteQueen)}},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "axb8=N+", {move("a7", "b8", CapturePromoteKnight)}},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "a8R", {move("a7", "a8", PromoteRook)}},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8b", {move("a7", "b8", CapturePromoteBishop)}},
        // Disambiguation by file, by rank, and by both.
        {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nbd2", {move("b1", "d2")}},
        {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R5a3", {move("a5", "a3")}},
        {"4k3/8/8/8/7Q/K7/8/Q6Q w - -", "Qh4e1", {move("h4", "e1")}},
        // The other knight is pinned by the rook, so SAN names no file.
        {"k3r3/8/8/8/2N1N3/8/8/4K3 w - -", "Nd2", {move("c4", "d2")}},
        {"k3r3/8/8/8/2N1N3/8/8/4K3 w - -", "Ncd2", {move("c4", "d2")}},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_TRUE(read(c.text)) << c.fen << " " << c.text;
        EXPECT_EQ(moves(), c.expected) << c.fen << " " << c.text;
    }
}

// Unreadable is a word that does not have the form of a move, Illegal one that does but fits no
// legal move, Ambiguous one that fits several. A text with only a result has no faulty word and
// gives NoMoves.
TEST_F(OpeningLineTest, AWordThatFitsNoLegalMoveOrMoreThanOneIsTheFault) {
    struct Case {
        const char* fen;
        const char* text;
        LineFault fault;
        const char* word;
        int movesBefore;
    };
    // The last number counts the moves accepted before the fault: Nz9 follows e4, e5 and Nf3,
    // hence 3. A bare 2 without its dot is not taken for a move number. Of the two refused
    // castlings, the rook on f2 covers f1, which the king must cross, while the bishop on g3 gives
    // check on e1.
    const Case cases[] = {
        {initialFen, "1. e4 e5 2. Nf3 Nz9", LineFault::Unreadable, "Nz9", 3},
        {initialFen, "1. e4 e5 2 Nf3", LineFault::Unreadable, "2", 2},
        {initialFen, "e4 e5 Ke3", LineFault::Illegal, "Ke3", 2},
        {initialFen, "e4 e5 Bf3", LineFault::Illegal, "Bf3", 2},
        {initialFen, "e4 e5 e5", LineFault::Illegal, "e5", 2},
        {initialFen, "e2e5", LineFault::Illegal, "e2e5", 0},
        {initialFen, "1-0", LineFault::NoMoves, "", 0},
        // A pinned knight may not move, the king may not castle through check.
        {"k3r3/8/8/8/2N1N3/8/8/4K3 w - -", "Ned2", LineFault::Illegal, "Ned2", 0},
        {"4k3/8/8/8/8/8/5r2/4K2R w K -", "O-O", LineFault::Illegal, "O-O", 0},
        {"4k3/8/8/8/8/6b1/8/4K2R w K -", "O-O", LineFault::Illegal, "O-O", 0},
        // Without the pin, both knights can go.
        {"k7/8/8/8/2N1N3/8/8/4K3 w - -", "Nd2", LineFault::Ambiguous, "Nd2", 0},
        // A promotion needs its man.
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "a8", LineFault::Illegal, "a8", 0},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8", LineFault::Illegal, "a7a8", 0},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        // A refused text must also have its earlier moves taken back, which read() checks.
        EXPECT_FALSE(read(c.text)) << c.text;
        EXPECT_EQ(line.fault, c.fault) << c.text;
        EXPECT_EQ(line.faultyMove, c.word) << c.text;
        EXPECT_EQ(line.length, c.movesBefore) << c.text;
    }
}

TEST_F(OpeningLineTest, ALineLongerThanABookLineIsCut) {
    std::string shuffle;
    for (int i = 0; i < 17; ++i) shuffle += "Nf3 Nf6 Ng1 Ng8 ";
    // 17 rounds of 4 are 68 moves; being cut is no fault, so the read still succeeds.
    EXPECT_TRUE(read(shuffle));
    EXPECT_TRUE(line.cut);
    EXPECT_EQ(line.length, BookLineCapacity);

    // One round is 16 characters, so 16 rounds are 256 characters and exactly 64 moves: a full
    // line is not a cut one. The flag set by the read before must be cleared again.
    EXPECT_TRUE(read(shuffle.substr(0, 16 * 16)));
    EXPECT_FALSE(line.cut);
    EXPECT_EQ(line.length, BookLineCapacity);
}

}  // namespace
