#include <gtest/gtest.h>

#include "board/position.h"
#include "book/game_setup.h"
#include "eval/piece_square.h"
#include "movegen/generators.h"
#include "movegen/move_scores.h"
#include "notation/setup.h"

namespace {

constexpr Square A7 = 8, C3 = 42, D2 = 51, D5 = 27, E2 = 52, E3 = 44, E4 = 36, E5 = 28, F3 = 45;
constexpr Square G2 = 54;

int pst(PieceCode code, int square) {
    return pstByMaterial[pieceSquareKindOf(code)][position.material][square];
}

// The slider sets the generators hand over: rooks and queens, bishops and queens.
Bitboard straightSliders() {
    return position.pieceSet[WhiteRook] | position.pieceSet[BlackRook] |
           position.pieceSet[WhiteQueen] | position.pieceSet[BlackQueen];
}
Bitboard diagonalSliders() {
    return position.pieceSet[WhiteBishop] | position.pieceSet[BlackBishop] |
           position.pieceSet[WhiteQueen] | position.pieceSet[BlackQueen];
}

struct ExchangeCase {
    const char* name;
    const char* fen;
    PieceCode mover;
    Square from;
    Square to;
    int (*expected)();  // evaluated after setup, as the positional term reads the material
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.fen; }

class Exchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, ScoresTheExchangeOnTheTarget) {
    const ExchangeCase& c = GetParam();
    ASSERT_TRUE(SetupPosition(c.fen)) << c.fen;
    const std::int16_t score =
        exchangeScore(c.mover, c.from, c.to, straightSliders(), diagonalSliders());
    EXPECT_EQ(score, c.expected());
    // The capture list's variant agrees where the score is kept and stays below the cut where
    // it is not.
    const std::int16_t kept =
        keptExchangeScore(c.mover, c.from, c.to, straightSliders(), diagonalSliders());
    if (score >= CaptureKeepScore) EXPECT_EQ(kept, score);
    else EXPECT_LT(kept, CaptureKeepScore);
}

const ExchangeCase exchangeCases[] = {
    {"UndefendedRookWinsItsValue", "4k3/8/8/3r4/8/8/8/3QK3 w - -", WhiteQueen, D1, D5,
     [] { return 500 - 9500 + pst(WhiteQueen, D5) - pst(WhiteQueen, D1) + pst(BlackRook, D5); }},
    // After the pawn retakes, black is 210 - 100 ahead and stops there.
    {"KnightTakesPawnDefendedByPawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - -", WhiteKnight, E3, D5,
     [] { return 100 / 2 - 210 - 30000 + pst(WhiteKnight, D5) - pst(WhiteKnight, E3); }},
    {"BishopTakesPawnDefendedByKnight", "4k3/8/5n2/3p4/8/8/6B1/4K3 w - -", WhiteBishop, G2, D5,
     [] { return -215 - 30000 + pst(WhiteBishop, D5) - pst(WhiteBishop, G2); }},
    {"EvenExchangeSitsJustAboveQuietMoves", "4k3/8/3p4/4n3/8/5N2/8/4K3 w - -", WhiteKnight, F3, E5,
     [] { return -29985 + pst(WhiteKnight, E5) - pst(WhiteKnight, F3); }},
    // White is 505 ahead after the pawn retakes: the call ends at the first gain, 315.
    {"EarlyEndForTheMoversSide", "3r2k1/8/8/3b4/4P3/2N5/8/4K3 w - -", WhiteKnight, C3, D5,
     [] { return 315 - 9500 + pst(WhiteKnight, D5) - pst(WhiteKnight, C3) + pst(BlackBishop, D5); }},
    {"KingOntoADefendedSquare", "4k3/8/8/8/8/2n5/4p3/4K3 w - -", WhiteKing, E1, E2,
     [] { return -32767; }},
    {"PromotingStepOntoAFreeSquare", "4k3/P7/8/8/8/8/8/4K3 w - -", WhitePawn, A7, A8,
     [] { return 800 - 9500 + pst(WhiteQueen, A8) - pst(WhitePawn, A7); }},
    // The black king retakes only as the last attacker of all.
    {"DefendingKingRetakesWhenLast", "8/8/3k4/4p3/8/8/8/4R1K1 w - -", WhiteRook, E1, E5,
     [] { return -400 - 30000 + pst(WhiteRook, E5) - pst(WhiteRook, E1); }},
    {"DefendingKingStaysOutWhileOthersAttack", "8/8/3k4/4p3/8/6B1/8/4R1K1 w - -", WhiteRook, E1, E5,
     [] { return 100 - 9500 + pst(WhiteRook, E5) - pst(WhiteRook, E1) + pst(BlackPawn, E5); }},
    // Bd5 exchange: black rook, white queen, black queen, then the white rook from behind the
    // queen, which white's search had already moved past.
    {"RookBehindTheQueenJoinsTheExchange", "3q3k/3r4/8/3n4/8/3Q1B2/3R4/7K w - -", WhiteBishop, F3,
     D5, [] { return 310 - 9500 + pst(WhiteBishop, D5) - pst(WhiteBishop, F3) + pst(BlackKnight, D5); }},
    // The bishop behind the capturing one retakes after the knight: white keeps 100 - 5.
    {"BishopBehindTheMoverJoins", "4k3/8/5n2/3p4/4B3/5B2/8/4K3 w - -", WhiteBishop, E4, D5,
     [] { return 95 - 9500 + pst(WhiteBishop, D5) - pst(WhiteBishop, E4) + pst(BlackPawn, D5); }},
    // Black men read their table entries unreflected: with 4 material the bishop table gives
    // d2 3 and c3 5.
    {"BlackMenReadTheirSquaresDirectly", "4k3/8/8/8/8/2b5/3P4/4K3 b - -", BlackBishop, C3, D2,
     [] { return -30217; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, Exchange, ::testing::ValuesIn(exchangeCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
