#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "board/position.h"
#include "book/game_setup.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "notation/setup.h"

namespace {

void placeFen(const std::string& fen) { ASSERT_TRUE(SetupPosition(fen.c_str())) << fen; }

// Colours swapped, square s moved to 63 - s, the other side to move.
std::string flipFen(const std::string& fen) {
    const std::size_t space = fen.find(' ');
    std::string board = fen.substr(0, space);
    std::reverse(board.begin(), board.end());
    for (char& c : board)
        c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
    return board + (fen[space + 1] == 'w' ? " b" : " w");
}

int evaluateFen(const std::string& fen) {
    placeFen(fen);
    return evaluate();
}

class Evaluate : public ::testing::Test {
protected:
    void SetUp() override {
        clearPosition();
        clearPawnHashTable();
    }
};

TEST_F(Evaluate, InitialPositionIsLevelForEitherSide) {
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), 0);
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b"), 0);
}

TEST_F(Evaluate, ColourFlipLeavesTheScoreUnchanged) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b",
        // The opening pawn table values c3 and f3 differently: a rank-for-rank mirror would not do.
        "rnbqkbnr/pppppppp/8/8/8/2P5/PP1PPPPP/RNBQKBNR b",
        "rnbqkbnr/pppppppp/8/8/8/1P4P1/P1PPPP1P/RNBQKBNR w",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w",
        "2kr3r/ppp2ppp/8/3P4/8/8/PP3PPP/2KR3R w",  // long-side shelters
        "6k1/5ppp/8/8/1B6/8/5PPP/3R2K1 b",
        "r3k2r/1pp2p1p/p1n3p1/8/3PP3/P4N2/1P3PPP/2B1KB1R w",  // doubled and isolated pawns
        "8/2p5/1P6/8/4k3/8/5K2/8 w",                          // passed pawns, endgame tables
        "4k3/8/8/8/8/8/8/R3K3 b",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const int score = evaluateFen(fen);
        EXPECT_EQ(evaluateFen(flipFen(fen)), score);
        // The other side to move sees the same position with the sign changed.
        std::string otherSide = fen;
        otherSide.back() = otherSide.back() == 'w' ? 'b' : 'w';
        EXPECT_EQ(evaluateFen(otherSide), -score);
        EXPECT_EQ(evaluateFen(flipFen(otherSide)), -score);
    }
}

// The developer's term-by-term account adds up to what the search is given, in positions that
// use every term: shelters, pawn structure, the bishop pair, rooks on open files, both bands.
TEST_F(Evaluate, TheTermsAddUpToTheEvaluation) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w",
        "2kr3r/ppp2ppp/8/3P4/8/8/PP3PPP/2KR3R w",
        "r3k2r/1pp2p1p/p1n3p1/8/3PP3/P4N2/1P3PPP/2B1KB1R w",
        "6k1/5ppp/8/8/1B6/8/5PPP/3R2K1 b",
        "8/2p5/1P6/8/4k3/8/5K2/8 w",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const int score = evaluateFen(fen);
        const EvalTerms terms = evaluationTerms();
        EXPECT_FALSE(terms.bareKings);
        EXPECT_EQ(sideToMove == White ? terms.total() : -terms.total(), score);
    }
    placeFen("4k3/8/8/8/8/8/8/4KB2 w");
    EXPECT_TRUE(evaluationTerms().bareKings);
}

// Scores worked out by hand, term by term, from White's view with White to move.
struct ScoreCase {
    const char* fen;
    int score;
};

TEST_F(Evaluate, SmallPositionsScoreTermByTerm) {
    const ScoreCase cases[] = {
        // Material 5, king table 4 (e1 and e8 both -4), rook table 2: 500 - 8 at a1, + 8 + 8
        // for a file without pawns of either colour.
        {"4k3/8/8/8/8/8/8/R3K3 w", 508},
        // A pawn alone is never a bare-kings draw: e2 reads pawn table 4 (-9), isolated -20,
        // passed from the second rank +8.
        {"4k3/8/8/8/8/8/4P3/4K3 w", 79},
        // a3: 100 + 1 - 20 - 8 + 16 (passed); a2 behind it: 100 + 0 - 20 - 8, not passed.
        {"4k3/8/8/8/8/P7/P7/4K3 w", 161},
        // Bishops c1 (dark) and f1 (light), -4 each in bishop table 2, + 25 for the pair.
        {"4k3/8/8/8/8/8/8/2B1KB2 w", 647},
        // Bishops c1 and g1, both on dark squares: no pair.
        {"4k3/8/8/8/8/8/8/2B1K1B1 w", 622},
        // Black pawn a7: -100 - 0 + 20 (isolated) - 8 (passed); the rook on a1 has only an
        // enemy pawn on its file: 500 - 8 + 8.
        {"4k3/p7/8/8/8/8/8/R3K3 w", 412},
        // White's own pawn on the rook's file: no file bonus. a2: 100 + 0 - 20 + 8 (passed).
        {"4k3/8/8/8/8/8/P7/R3K3 w", 492 + 88},
        // Queen d1: 940 + 1; black knight d4 reads knight table 2 at e5: -310 - 13.
        {"4k3/8/8/8/3n4/8/8/3QK3 w", 618},
    };
    for (const ScoreCase& c : cases) {
        EXPECT_EQ(evaluateFen(c.fen), c.score) << c.fen;
        std::string blackToMove = c.fen;
        blackToMove.back() = 'b';
        EXPECT_EQ(evaluateFen(blackToMove), -c.score) << c.fen;
    }
}

TEST_F(Evaluate, BareKingsScoreZero) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/1N2K3 w",
                            "4k3/8/8/8/8/8/8/2B1K3 b", "2b1k3/8/8/8/8/8/8/4K3 w"})
        EXPECT_EQ(evaluateFen(fen), 0) << fen;
}

TEST_F(Evaluate, RookEndingUsesThePawnEntryOfKeyZero) {
    EXPECT_EQ(evaluateFen("4k3/8/8/8/8/8/8/R3K3 w"), 508);
    EXPECT_EQ(position.pawnKey, 0u);
    EXPECT_EQ(pawnHashTable.entries[0], std::uint64_t(PawnScoreBias));
}

// Each row: White's king on g1 or b1 (the wing under test); the test moves it to e1, which
// belongs to neither wing, and compares. The difference is the king-table step plus the shelter.
struct ShelterCase {
    const char* fen;
    int kingStep;  // king table at the wing square minus at e1, for the row's material
    int shelter;
};

TEST_F(Evaluate, KingShelterCountsThePawnsInFrontOfACastledKing) {
    const ShelterCase cases[] = {
        // Material 42 (king table 3: g1 -6, e1 -2): f2 g2 h2 give 5 + 5 + 5 + 2.
        {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w", -4, 17},
        // Material exactly 36 and 35: the shelter applies from 36 up.
        {"rn1qkb1r/pppppppp/8/8/8/8/5PPP/6K1 w", -4, 17},
        {"rn1qkb1r/ppppppp1/8/8/8/8/5PPP/6K1 w", -4, 0},
        // g2 advanced: f2 and h2 give 10, h2 the 2 more.
        {"rnbqkbnr/pppppppp/8/8/8/6P1/5P1P/6K1 w", -4, 12},
        // f2 alone earns no edge bonus.
        {"rnbqkbnr/pppppppp/8/8/8/6PP/5P2/6K1 w", -4, 5},
        // A rook on f1, as right after castling short, cancels the whole term. Material 47:
        // king table 2 (g1 6, e1 -3).
        {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/5RK1 w", 9, 0},
        // Long side: b1 behind a2 b2 c2, then with the rook still on a1.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPP5/1K6 w", -4, 17},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPP5/RK6 w", 9, 0},
        // A black pawn in front of White's king is no shelter.
        {"rnbqkbnr/pppppppp/8/8/8/8/5PpP/6K1 w", -4, 12},
    };
    for (const ShelterCase& c : cases) {
        SCOPED_TRACE(c.fen);
        const int onWing = evaluateFen(c.fen);
        whiteKingSquare = E1;
        EXPECT_EQ(onWing - evaluate(), c.kingStep + c.shelter);
    }
}

// A king on a castling marker reads its destination's table entry and shelters as there.
struct MarkerCase {
    const char* fen;
    Colour colour;
    std::uint8_t marker;
};

TEST_F(Evaluate, KingOnAMarkerScoresAsOnItsCastlingSquare) {
    const MarkerCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/5RK1 w", White, MarkerWhiteShort},
        {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w", White, MarkerWhiteShort},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPP5/2K5 w", White, MarkerWhiteLong},
        {"6k1/5ppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", Black, MarkerBlackShort},
        {"2kr4/ppp5/8/8/8/8/PPPPPPPP/RNBQKBNR b", Black, MarkerBlackLong},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.fen);
        const int onSquare = evaluateFen(c.fen);
        position.kingSquare[c.colour] = c.marker;
        EXPECT_EQ(evaluate(), onSquare);
    }
    // Marker 65 stands for e1 as well, yet counts for the short wing: 17 of shelter on top of
    // the g1 entry (-6 in king table 3, against -2 for e1).
    const int onMarker = evaluateFen("rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w");
    whiteKingSquare = MarkerWhiteShort;
    EXPECT_EQ(evaluate(), onMarker);
    whiteKingSquare = E1;
    EXPECT_EQ(onMarker - evaluate(), -4 + 17);
}

TEST_F(Evaluate, PawnScoreIsStoredAndReadBack) {
    const char* const fen = "r3k2r/1pp2p1p/p1n3p1/8/3PP3/P4N2/1P3PPP/2B1KB1R w";
    const int first = evaluateFen(fen);
    const std::uint64_t entry = pawnHashTable.entries[position.pawnKey & PawnHashIndexMask];
    EXPECT_EQ(entry & PawnHashKeyMask, position.pawnKey & PawnHashKeyMask);
    EXPECT_NE(entry & PawnScoreFieldMask, PawnHashEmpty);
    EXPECT_EQ(evaluate(), first);

    // The second call took its pawn term from the entry: a changed entry shows through.
    pawnHashTable.entries[position.pawnKey & PawnHashIndexMask] = entry + 7;
    EXPECT_EQ(evaluate(), first + 7);
}

TEST_F(Evaluate, EntryOfAnotherStructureIsReplaced) {
    const char* const fen = "4k3/8/8/8/8/P7/P7/4K3 w";
    placeFen(fen);
    const HashKey otherKey = position.pawnKey ^ (HashKey(1) << 40);
    std::uint64_t& entry = pawnHashTable.entries[position.pawnKey & PawnHashIndexMask];
    entry = (otherKey & PawnHashKeyMask) | std::uint64_t(PawnScoreBias + 500);
    EXPECT_EQ(evaluate(), 161);
    EXPECT_EQ(entry, (position.pawnKey & PawnHashKeyMask) | std::uint64_t(PawnScoreBias + 161));
}

TEST_F(Evaluate, EmptyMarkerIsNeverAHit) {
    // The key bits of an empty entry are 0; a pawn key whose upper bits are 0 must still miss.
    placeFen("4k3/8/8/8/8/8/8/R3K3 w");
    position.pawnKey = 5;
    EXPECT_EQ(evaluate(), 508);
    EXPECT_EQ(pawnHashTable.entries[5], std::uint64_t(PawnScoreBias));
}

TEST_F(Evaluate, CachedPawnScoreOutlivesAChangeOfPawnTable) {
    // The same pawn on e4, first among 72 points of queens (pawn table 1: 12), then among 18
    // (pawn table 3: 20). The cache is keyed by the pawns alone, so the second position reuses
    // the first score; computed afresh it reads 8 more.
    evaluateFen("qqqqk3/8/8/8/4P3/8/8/QQQQK3 w");
    const int reused = evaluateFen("q3k3/8/8/8/4P3/8/8/Q3K3 w");
    clearPawnHashTable();
    EXPECT_EQ(evaluate() - reused, 20 - 12);
}

}  // namespace
