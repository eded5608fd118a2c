/*
 * Runs findChecks on a table of positions, each the one right after a move, and compares the
 * checkers, checker square, check kind and ray it leaves in CheckInfo. A row's FEN is set up in
 * the global position first, because both findChecks and the attack functions that give the
 * expected ray work on that position. Rows name squares as text, which small helpers turn into
 * square numbers and bitboards. A separate test spells one ray out square by square, without help
 * from the attack functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "board/attack_tables.h"
#include "board/check.h"
#include "board/position.h"
#include "book/game_setup.h"
#include "notation/setup.h"

namespace {

// Rows count down from rank 8, so "a8" is row 0, column 0 and "d6" is row 2, column 3. Only the
// first two characters are read, which lets move() point it into the middle of a longer text; they
// must be a lower-case file and a rank, as nothing is checked.
constexpr int sq(const char* name) { return makeSquare('8' - name[1], name[0] - 'a'); }

// Names are parted by single spaces. In "d6 e1" the space after d6 makes the step 3, and the
// terminator after e1 makes it 2, which lands on the end and stops the loop. An empty text gives
// an empty set, the expected value for rows without a check.
Bitboard squares(const char* names) {
    Bitboard bb = 0;
    for (const char* p = names; *p; p += (p[2] == ' ' ? 3 : 2)) bb |= bitOf(sq(p));
    return bb;
}

// The text holds only the two squares, so a capture, castling, promotion or en passant has to be
// told through kind.
Move move(const char* text, int kind = Quiet) {
    return makeMoveCode(sq(text), sq(text + 2), kind);
}

// Which attack set checkRay must hold: none, the straight or diagonal attacks from the named
// square, or anything (it has no meaning then).
enum class Ray { Zero, Straight, Diagonal, Any };

// The position is the one right after the move, with the side that may be in check to move.
struct CheckCase {
    // Also becomes part of the GoogleTest test name, so it has to be unique in the table and made
    // of letters and digits.
    const char* name;
    const char* fen;
    const char* move;
    // Can change the answer for the same position: with the FEN of RookPromotionUncoversRook, b7b8
    // as PromoteRook reports the rook on a7, while as Quiet it reports no check.
    int kind;
    std::uint8_t castlingMarker;  // kingSquare of the castler right after castling, or 0
    const char* checkers;
    // The checker's square, or None or Double. When one move uncovers several sliders it is the
    // highest square number, so "a8 e1" expects e1, since numbers grow from rank 8 down.
    int checkerSquare;
    // For a double check the sum of both kinds, such as KnightCheck + StraightCheck.
    int checkKind;
    Ray ray;
    // Read only for Ray::Straight and Ray::Diagonal; the other rows leave it empty.
    const char* rayFrom;
};

// GoogleTest finds this by argument type and prints the case name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Both stand in the checkerSquare column: None goes with NoCheck, and Double with a sum of two
// kinds.
constexpr int None = NoChecker;
constexpr int Double = DoubleCheck;

// clang-format off
const CheckCase Cases[] = {
    // Direct checks by the man that arrived.
    {"PawnStep", "8/4k3/3P4/8/8/8/8/7K b - -", "d5d6", Quiet, 0,
     "d6", sq("d6"), PawnCheck, Ray::Zero, ""},
    {"BlackPawnStep", "7k/8/8/8/8/8/3p4/4K3 w - -", "d3d2", Quiet, 0,
     "d2", sq("d2"), PawnCheck, Ray::Zero, ""},
    {"WhitePawnOnHFileDoesNotWrap", "8/8/k6P/8/8/8/8/7K b - -", "h5h6", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"BlackPawnOnAFileDoesNotWrap", "7k/8/8/8/8/p6K/8/8 w - -", "a4a3", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"Knight", "4k3/8/3N4/8/8/8/8/7K b - -", "e4d6", Quiet, 0,
     "d6", sq("d6"), KnightCheck, Ray::Zero, ""},
    {"Bishop", "4k3/8/8/1B6/8/8/8/7K b - -", "d3b5", Quiet, 0,
     "b5", sq("b5"), DiagonalCheck, Ray::Diagonal, "b5"},
    {"BishopBlocked", "4k3/3p4/8/1B6/8/8/8/7K b - -", "d3b5", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"Rook", "4k3/8/8/8/8/8/8/4R2K b - -", "a1e1", Quiet, 0,
     "e1", sq("e1"), StraightCheck, Ray::Straight, "e1"},
    {"QueenStraight", "4k3/8/8/8/4Q3/8/8/7K b - -", "a4e4", Quiet, 0,
     "e4", sq("e4"), StraightCheck, Ray::Straight, "e4"},
    {"QueenDiagonal", "4k3/8/8/1Q6/8/8/8/7K b - -", "b1b5", Quiet, 0,
     "b5", sq("b5"), DiagonalCheck, Ray::Diagonal, "b5"},
    {"BlackQueenStraight", "7k/8/8/8/8/8/8/q3K3 w - -", "a8a1", Quiet, 0,
     "a1", sq("a1"), StraightCheck, Ray::Straight, "a1"},
    {"QueenBlocked", "4k3/4p3/8/8/4Q3/8/8/7K b - -", "a4e4", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"NoCheck", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", "e2e4", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},

    // Discovered checks, and the lines each kind of move is not asked about.
    {"BishopUncoversRook", "4k3/8/8/8/8/8/2B4K/4R3 b - -", "e4c2", Quiet, 0,
     "e1", sq("e1"), StraightCheck, Ray::Straight, "e1"},
    {"BishopUncoversQueenDiagonallyUnreported", "8/8/5k2/8/8/7K/3B4/Q7 b - -", "c3d2", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"RookUncoversBishop", "7k/8/8/1R6/8/8/8/B6K b - -", "b2b5", Quiet, 0,
     "a1", sq("a1"), DiagonalCheck, Ray::Diagonal, "a1"},
    {"RookUncoversQueenStraightUnreported", "3k4/8/8/8/4R3/8/8/3Q3K b - -", "d4e4", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"QueenUncoversRookUnreported", "4k3/8/8/8/1Q6/8/8/4R2K b - -", "e4b4", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"BlockedQueenUncoversRookUnreported", "4k3/3p4/8/1Q6/8/8/8/4R2K b - -", "e4b5", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"WhiteKingUncoversRook", "4k3/8/8/8/8/3K4/8/4R3 b - -", "e2d3", Quiet, 0,
     "e1", sq("e1"), StraightCheck, Ray::Straight, "e1"},
    {"BlackKingUncoversBishop", "b7/8/8/8/8/8/5k2/7K w - -", "g2f2", Quiet, 0,
     "a8", sq("a8"), DiagonalCheck, Ray::Diagonal, "a8"},
    {"EnPassantOpensRank", "8/8/4P3/R6k/8/8/8/7K b - -", "d5e6", EnPassant, 0,
     "a5", sq("a5"), StraightCheck, Ray::Straight, "a5"},
    {"SeveralUncoveredSlidersNameTheHighestSquare", "R3k3/8/8/8/8/N7/8/4R2K b - -", "b1a3",
     Quiet, 0, "a8 e1", sq("e1"), StraightCheck, Ray::Straight, "e1"},

    // Promotions: the new man decides which lines are looked at.
    {"KnightPromotionUncoversRook", "1N6/R6k/8/8/8/8/8/7K b - -", "b7b8", PromoteKnight, 0,
     "a7", sq("a7"), StraightCheck, Ray::Straight, "a7"},
    {"RookPromotionUncoversRook", "1R6/R6k/8/8/8/8/8/7K b - -", "b7b8", PromoteRook, 0,
     "a7", sq("a7"), StraightCheck, Ray::Straight, "a7"},
    {"RookPromotionChecksOnce", "4k1R1/8/8/8/8/8/8/7K b - -", "g7g8", PromoteRook, 0,
     "g8", sq("g8"), StraightCheck, Ray::Straight, "g8"},
    {"RookStepUncoversRookUnreported", "1R6/R6k/8/8/8/8/8/7K b - -", "b7b8", Quiet, 0,
     "", None, NoCheck, Ray::Any, ""},
    {"BishopPromotionUncoversRook", "1B6/R6k/8/8/8/8/8/7K b - -", "b7b8", PromoteBishop, 0,
     "a7", sq("a7"), StraightCheck, Ray::Straight, "a7"},
    {"QueenPromotionOffTheKingsLinesUnreported", "1Q6/R6k/8/8/8/8/8/7K b - -", "b7b8",
     PromoteQueen, 0, "", None, NoCheck, Ray::Any, ""},
    {"QueenPromotionBlockedUncoversBishop", "Q1B5/p7/k7/8/8/8/8/7K b - -", "b7a8",
     CapturePromoteQueen, 0, "c8", sq("c8"), DiagonalCheck, Ray::Diagonal, "c8"},
    {"KnightPromotionUncoversBishop", "N1B5/8/k7/8/8/8/8/7K b - -", "b7a8",
     CapturePromoteKnight, 0, "c8", sq("c8"), DiagonalCheck, Ray::Diagonal, "c8"},
    {"BishopPromotionUncoversBishopUnreported", "B1B5/8/k7/8/8/8/8/7K b - -", "b7a8",
     CapturePromoteBishop, 0, "", None, NoCheck, Ray::Any, ""},

    // Double checks: the direct kind plus that of the uncovered line.
    {"KnightAndRook", "4k3/8/3N4/8/8/8/8/4R2K b - -", "e4d6", Quiet, 0,
     "d6 e1", Double, KnightCheck + StraightCheck, Ray::Zero, ""},
    {"KnightAndBishop", "7k/5N2/8/8/8/8/8/B6K b - -", "d4f7", Quiet, 0,
     "f7 a1", Double, KnightCheck + DiagonalCheck, Ray::Zero, ""},
    {"PawnCaptureAndRook", "8/4k3/3P4/8/8/8/8/4R2K b - -", "e5d6", Capture, 0,
     "d6 e1", Double, PawnCheck + StraightCheck, Ray::Zero, ""},
    {"BishopAndRook", "4k3/8/8/1B6/8/8/8/4R2K b - -", "e4b5", Quiet, 0,
     "b5 e1", Double, DiagonalCheck + StraightCheck, Ray::Zero, ""},
    {"RookAndBishop", "1R5k/8/8/8/8/8/8/B6K b - -", "b2b8", Quiet, 0,
     "b8 a1", Double, StraightCheck + DiagonalCheck, Ray::Zero, ""},

    // Castlings look at the rook only.
    {"WhiteShortCastlingAlongFile", "5k2/8/8/8/8/8/8/5RK1 b - -", "e1g1", CastleWhiteShort,
     MarkerWhiteShort, "f1", sq("f1"), StraightCheck, Ray::Straight, "f1"},
    {"WhiteShortCastlingAlongRank", "8/8/8/8/8/8/8/2k2RK1 b - -", "e1g1", CastleWhiteShort,
     MarkerWhiteShort, "f1", sq("f1"), StraightCheck, Ray::Straight, "f1"},
    {"BlackLongCastlingAlongRank", "2kr3K/8/8/8/8/8/8/8 w - -", "e8c8", CastleBlackLong,
     MarkerBlackLong, "d8", sq("d8"), StraightCheck, Ray::Straight, "d8"},
    {"CastlingWithoutCheck", "4k3/5p2/8/8/8/8/8/5RK1 b - -", "e1g1", CastleWhiteShort,
     MarkerWhiteShort, "", None, NoCheck, Ray::Any, ""},
};
// clang-format on

class FindChecks : public ::testing::TestWithParam<CheckCase> {
protected:
    // The position is global and castling rows write a marker into it, so every case begins by
    // clearing it.
    void SetUp() override { clearPosition(); }
};

TEST_P(FindChecks, ReportsTheCheck) {
    const CheckCase& c = GetParam();
    ASSERT_TRUE(SetupPosition(c.fen)) << c.fen;
    // A FEN cannot say that castling was the last move, so the marker is put in after the setup.
    // The comparison serves as the colour index: MarkerBlackLong is not below itself and selects
    // entry 0, while a lower marker selects entry 1.
    if (c.castlingMarker) position.kingSquare[c.castlingMarker < MarkerBlackLong] = c.castlingMarker;

    CheckInfo info;
    std::memset(&info, 0x5A, sizeof info);  // every field must be written by the call
    const int returned = findChecks(info, move(c.move, c.kind));

    EXPECT_EQ(info.checkers, squares(c.checkers));
    EXPECT_EQ(info.checkerSquare, c.checkerSquare);
    EXPECT_EQ(info.checkKind, c.checkKind);
    EXPECT_EQ(returned, info.checkKind);
    switch (c.ray) {
    // Pawn and knight checks have no squares between to block, and a double check can only be
    // answered by a king move, so these rows expect an empty ray.
    case Ray::Zero: EXPECT_EQ(info.checkRay, 0u); break;
    // A queen that checks along a rank or file is held to the rook's attacks alone, without her
    // diagonals.
    case Ray::Straight: EXPECT_EQ(info.checkRay, rookAttacksFrom(sq(c.rayFrom))); break;
    case Ray::Diagonal: EXPECT_EQ(info.checkRay, bishopAttacksFrom(sq(c.rayFrom))); break;
    case Ray::Any: break;
    }
}

// The last argument names each instance after its row, so a single case can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, FindChecks, ::testing::ValuesIn(Cases),
                         [](const auto& param) { return std::string(param.param.name); });

// The ray of an uncovered rook is everything it sees along its rank and file, the king's
// square included, which the evasion generator narrows to the squares between.
TEST(FindChecksRay, UncoveredRookSeesItsWholeRankAndFile) {
    // This test does not use the fixture, so it has to clear the position itself.
    clearPosition();
    ASSERT_TRUE(SetupPosition("4k3/8/8/8/8/8/2B4K/4R3 b - -"));
    CheckInfo info{};
    findChecks(info, move("e4c2"));
    // Seven squares along the rank and seven up the file. The rook's own e1 is not among them, and
    // e8, where the king stands, ends the file.
    EXPECT_EQ(info.checkRay, squares("a1 b1 c1 d1 f1 g1 h1 e2 e3 e4 e5 e6 e7 e8"));
}

}  // namespace
