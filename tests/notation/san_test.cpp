/*
 * Checks that SAN text becomes the expected move code for the position on the board, or NoMove
 * when it cannot be read or does not settle on one man. ParseSan gets only the text and takes the
 * side to move, the rights and the men from globals, so the fixture wipes and sets up that shared
 * position before each parameterised case. Some expected codes are hex literals, which pin the bit
 * layout itself; the others are built with makeMoveCode. Two plain tests cover a castling not yet
 * confirmed and the promotion letters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "board/position.h"
#include "book/game_setup.h"
#include "notation/san.h"
#include "notation/setup.h"

namespace {

constexpr const char* InitialBlack = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";
constexpr const char* Bare = "4k3/8/8/8/8/8/8/4K3 w - -";
constexpr const char* TwoKnights = "4k3/8/8/8/8/2N5/8/2N1K3 w - -";      // c1, c3
constexpr const char* TwoRooks = "4k3/8/8/8/R6R/8/8/4K3 w - -";          // a4, h4
// Setup keeps d6 only because a black pawn stands on d5 and both d6 and d7 are empty.
constexpr const char* EnPassantD6 = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
// The black king is on h8 to leave e8 empty, so one pawn can promote both by a push and by a
// capture on d8.
constexpr const char* PawnE7QueenD8 = "3q3k/4P3/8/8/8/8/8/4K3 w - -";
constexpr const char* BlackPawnB2 = "4k3/8/8/8/8/8/1p6/R3K3 b - -";
constexpr const char* PawnA7 = "4k3/P7/8/8/8/8/8/4K3 w - -";
// a6 is square 16 and h6 is 23: 7 apart, the same distance as a true diagonal step, so only a file
// check tells them apart.
constexpr const char* PawnH6 = "4k3/8/7P/8/8/8/8/4K3 w - -";

struct SanCase {
    const char* fen;
    std::string san;
    Move expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in SanCase's namespace;
// failures then show the text and FEN instead of raw bytes.
void PrintTo(const SanCase& c, std::ostream* out) { *out << '"' << c.san << "\" in " << c.fen; }

class San : public ::testing::TestWithParam<SanCase> {
protected:
    // A fatal failure here keeps the test body from running, so no text is parsed against a
    // position that was refused.
    void SetUp() override {
        clearPosition();
        ASSERT_TRUE(SetupPosition(GetParam().fen)) << GetParam().fen;
    }
};

TEST_P(San, ParsesToTheExpectedMove) {
    const SanCase& c = GetParam();
    // The message is built only on failure; in hex the top digit is the kind and the lower three
    // hold the two squares.
    EXPECT_EQ(ParseSan(c.san.c_str()), c.expected) << std::hex << ParseSan(c.san.c_str());
}

// Origin times 64 plus target, with the kind above: e2e4 is 52 * 64 + 36 = 0x0D24.
constexpr Move move(int from, int to, int kind = Quiet) { return makeMoveCode(from, to, kind); }

// Squares used below: a8 0 .. h8 7, row r file f = 8r + f.
constexpr int E2 = 52, E3 = 44, E5 = 28, E6 = 20, E7 = 12, D2 = 51, D3 = 43, D4 = 35, D6 = 19,
              C3 = 42, B2 = 49, A7 = 8, A4 = 32, H4 = 39, F6 = 21, G7 = 14, H6 = 23;

// A code is no proof of legality: Nbd2 lands on White's own pawn and still gets the Capture kind,
// because the target is occupied. Nxf3 goes the other way, its "x" ignored since f3 is empty.
INSTANTIATE_TEST_SUITE_P(
    InitialPosition, San,
    ::testing::Values(
        SanCase{initialFen, "e4", 0x0D24}, SanCase{initialFen, "e3", move(E2, E3)},
        SanCase{initialFen, "Nf3", 0x0FAD}, SanCase{initialFen, "Nxf3", 0x0FAD},
        SanCase{initialFen, "Ng1f3", 0x0FAD}, SanCase{initialFen, "Nc3", move(B1, C3)},
        SanCase{initialFen, "Nbd2", move(B1, D2, Capture)},
        // Castling needs the right only; the squares between may be full.
        SanCase{initialFen, "O-O", 0xDF3E}, SanCase{initialFen, "0-0", 0xDF3E},
        SanCase{initialFen, "O-O-O", 0xFF3A}, SanCase{initialFen, "0-0-0", 0xFF3A},
        SanCase{initialFen, "Bc4", NoMove}, SanCase{initialFen, "Qd1", NoMove},
        // The king is taken wherever it goes; e2 holds a pawn.
        SanCase{initialFen, "Ke2", move(E1, E2, Capture)},
        SanCase{initialFen, "Pe4", NoMove}, SanCase{initialFen, "nf3", NoMove},
        SanCase{initialFen, "e2-e4", NoMove},
        SanCase{initialFen, "e4+", 0x0D24}, SanCase{initialFen, "e4!?", 0x0D24},
        SanCase{initialFen, "e4#", 0x0D24}, SanCase{initialFen, "e2e4", 0x0D24},
        // A pawn "capture" onto an empty square is read as a quiet move.
        SanCase{initialFen, "ed3", move(E2, D3)},
        // Only the first nine characters are read, the signs deleted after that.
        SanCase{initialFen, "e4++++++++++++++++++", 0x0D24},
        SanCase{initialFen, std::string(500, 'N'), NoMove},
        SanCase{initialFen, "", NoMove}, SanCase{initialFen, "e", NoMove},
        SanCase{initialFen, "a9", NoMove}, SanCase{initialFen, "i4", NoMove},
        SanCase{initialFen, "Nf3g5h", NoMove},
        // Squares that would put the pawn's origin off the board.
        SanCase{initialFen, "e1", NoMove}, SanCase{initialFen, "e2", NoMove},
        SanCase{initialFen, "e1Q", NoMove}, SanCase{initialFen, "ed1Q", NoMove}));

// Black pawns come from lower square numbers: e5 (28) is reached from e7 (12), while e8 (4) would
// need an origin of -4. Castling kinds differ by colour, 0xC and 0xE here against White's 0xD and
// 0xF.
INSTANTIATE_TEST_SUITE_P(
    BlackToMove, San,
    ::testing::Values(SanCase{InitialBlack, "e5", move(E7, E5)},
                      SanCase{InitialBlack, "e6", move(E7, E6)},
                      SanCase{InitialBlack, "Nf6", move(G8, F6)},
                      SanCase{InitialBlack, "O-O", 0xC106}, SanCase{InitialBlack, "0-0-0", 0xE102},
                      SanCase{InitialBlack, "e8", NoMove}, SanCase{InitialBlack, "e8q", NoMove}));

// Only the c1 knight reaches d3, so Nd3 needs no help, but both reach e2, and as they share the
// c-file only a rank settles it. The rooks share a rank, so there only the file does. A pawn
// reaching a8 with no piece letter keeps the quiet kind.
INSTANTIATE_TEST_SUITE_P(
    OtherPositions, San,
    ::testing::Values(
        SanCase{Bare, "O-O", NoMove}, SanCase{Bare, "O-O-O", NoMove},
        SanCase{TwoKnights, "Nd3", move(C1, D3)}, SanCase{TwoKnights, "Ne2", NoMove},
        SanCase{TwoKnights, "N1e2", move(C1, E2)}, SanCase{TwoKnights, "N3d3", NoMove},
        SanCase{TwoKnights, "Nce2", NoMove}, SanCase{TwoKnights, "Nc3e2", move(C3, E2)},
        SanCase{TwoRooks, "Rd4", NoMove}, SanCase{TwoRooks, "Rad4", move(A4, D4)},
        SanCase{TwoRooks, "Rhd4", move(H4, D4)}, SanCase{TwoRooks, "R4d4", NoMove},
        SanCase{TwoRooks, "R4xd4+", NoMove}, SanCase{TwoRooks, "Rxad4", move(A4, D4)},
        // The king ignores any disambiguation.
        SanCase{TwoRooks, "Kbd1", move(E1, D1)},
        SanCase{EnPassantD6, "exd6", move(E5, D6, EnPassant)},
        SanCase{EnPassantD6, "ed6", move(E5, D6, EnPassant)},
        SanCase{EnPassantD6, "e6", move(E5, E6)},
        SanCase{PawnE7QueenD8, "e8=Q", move(E7, E8, PromoteQueen)},
        SanCase{PawnE7QueenD8, "e8=N", move(E7, E8, PromoteKnight)},
        SanCase{PawnE7QueenD8, "e8R", move(E7, E8, PromoteRook)},
        SanCase{PawnE7QueenD8, "e8=b", move(E7, E8, PromoteBishop)},
        SanCase{PawnE7QueenD8, "exd8=Q", move(E7, D8, CapturePromoteQueen)},
        SanCase{PawnE7QueenD8, "exd8=N", move(E7, D8, CapturePromoteKnight)},
        SanCase{PawnE7QueenD8, "exd8=Q+", move(E7, D8, CapturePromoteQueen)},
        SanCase{PawnE7QueenD8, "e7e8q", move(E7, E8, PromoteQueen)},
        SanCase{PawnE7QueenD8, "e7d8n", move(E7, D8, CapturePromoteKnight)},
        // The capturing pawn must stand on a neighbouring file.
        SanCase{PawnE7QueenD8, "gxd8=Q", NoMove}, SanCase{PawnE7QueenD8, "dxd8=Q", NoMove},
        SanCase{BlackPawnB2, "bxa1=Q", move(B2, A1, CapturePromoteQueen)},
        SanCase{BlackPawnB2, "b1=Q", move(B2, B1, PromoteQueen)},
        SanCase{PawnA7, "a8", move(A7, A8)},
        // No pawn captures across the board's edge (h6 is not diagonally behind a6).
        SanCase{PawnH6, "ha6", NoMove}, SanCase{PawnH6, "hxg7", move(H6, G7)}));

TEST(SanCastling, UnconfirmedCastlingLeavesNoRight) {
    clearPosition();
    ASSERT_TRUE(SetupPosition(initialFen));
    // The rights read from the FEN stay set; this added bit alone makes both White castlings
    // unavailable.
    position.castling |= WhiteUnconfirmed;
    EXPECT_EQ(ParseSan("O-O"), NoMove);
    EXPECT_EQ(ParseSan("O-O-O"), NoMove);
    // The bit concerns White only, so Black still castles from e8 to g8.
    sideToMove = Black;
    EXPECT_EQ(ParseSan("O-O"), 0xC106);
}

// The kind lies above the twelve bits of the squares (e7 to e8 is 12 * 64 + 4 = 0x304), so the two
// can be combined without overlap. Letters that name no promotion piece, and the NUL that ends a
// text, give 0.
TEST(PromotionKind, GivesTheKindBitsOfEitherCase) {
    struct {
        char letter;
        Move kind;
    } const cases[] = {{'Q', 0x4000}, {'q', 0x4000}, {'N', 0x5000}, {'n', 0x5000},
                       {'R', 0x6000}, {'r', 0x6000}, {'B', 0x7000}, {'b', 0x7000},
                       {'K', 0},      {'P', 0},      {'x', 0},      {'\0', 0}};
    for (const auto& c : cases) EXPECT_EQ(PromotionKind(c.letter), c.kind) << c.letter;
}

}  // namespace
