#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "board/attack_tables.h"
#include "board/check.h"
#include "board/position.h"
#include "book/game_setup.h"
#include "eval/piece_square.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "movegen/move_scores.h"
#include "movegen/ply_record.h"
#include "notation/move_text.h"
#include "notation/setup.h"

namespace {

constexpr Square A4 = 32, A5 = 24, B4 = 33, B6 = 17, C3 = 42, C7 = 10, D2 = 51, D3 = 43, D5 = 27;

// One entry as "move kind score", so that a failing list reads as moves.
std::string describe(const ScoredMove& entry) {
    char text[8];
    MoveToText(text, entry.move);
    return std::string(text) + " " + std::to_string(moveKind(entry.move)) + " " +
           std::to_string(entry.score);
}

struct Listing {
    bool isNull;
    std::vector<std::string> entries;
};

constexpr CheckInfo NoCheckInfo{0, 0, NoChecker, NoCheck};

class GeneratorTest : public ::testing::Test {
protected:
    void setUpPosition(const char* fen) { ASSERT_TRUE(SetupPosition(fen)) << fen; }
    // Setup refuses a position in which the side to move can take the opposing king; handing
    // the move over afterwards (as "white" and "black" do) still reaches it.
    void setUpKingCapture(const char* fen) {
        std::string text = fen;
        const std::size_t side = text.find(' ') + 1;
        text[side] = text[side] == 'w' ? 'b' : 'w';
        setUpPosition(text.c_str());
        sideToMove ^= 1;
    }

    // Runs the member of `kind` for the side to move, through the table as the search does.
    Listing generate(int kind, CheckInfo info = NoCheckInfo) {
        lastInfo = info;
        ScoredMove* end = moveGenerators[2 * kind + sideToMove](store, &lastInfo);
        Listing listing{end == nullptr, {}};
        if (end)
            for (const ScoredMove* entry = store; entry != end; ++entry)
                listing.entries.push_back(describe(*entry));
        return listing;
    }

    ScoredMove store[256];
    CheckInfo lastInfo{};
};

int pst(PieceCode code, int square) {
    return pstByMaterial[pieceSquareKindOf(code)][position.material][square];
}

using Entries = std::vector<std::string>;

TEST_F(GeneratorTest, InitialPositionListsQuietMovesInGenerationOrder) {
    setUpPosition(initialFen);
    const Entries white = {
        "g1h3 0 -30000", "g1f3 0 -30000", "b1c3 0 -30000", "b1a3 0 -30000", "h2h4 0 -30000",
        "g2g4 0 -30000", "f2f4 0 -30000", "e2e4 0 -30000", "d2d4 0 -30000", "c2c4 0 -30000",
        "b2b4 0 -30000", "a2a4 0 -30000", "h2h3 0 -30000", "g2g3 0 -30000", "f2f3 0 -30000",
        "e2e3 0 -30000", "d2d3 0 -30000", "c2c3 0 -30000", "b2b3 0 -30000", "a2a3 0 -30000",
    };
    Listing all = generate(AllMoves);
    EXPECT_FALSE(all.isNull);
    EXPECT_EQ(all.entries, white);

    setUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    const Entries black = {
        "g8h6 0 -30000", "g8f6 0 -30000", "b8c6 0 -30000", "b8a6 0 -30000", "h7h5 0 -30000",
        "g7g5 0 -30000", "f7f5 0 -30000", "e7e5 0 -30000", "d7d5 0 -30000", "c7c5 0 -30000",
        "b7b5 0 -30000", "a7a5 0 -30000", "h7h6 0 -30000", "g7g6 0 -30000", "f7f6 0 -30000",
        "e7e6 0 -30000", "d7d6 0 -30000", "c7c6 0 -30000", "b7b6 0 -30000", "a7a6 0 -30000",
    };
    all = generate(AllMoves);
    EXPECT_FALSE(all.isNull);
    EXPECT_EQ(all.entries, black);
}

TEST_F(GeneratorTest, EmptyListIsItsOwnStartNotNull) {
    setUpPosition(initialFen);
    const std::uint16_t castling = position.castling;
    EXPECT_EQ(moveGenerators[2 * CaptureMoves + White](store, nullptr), store);
    EXPECT_EQ(generateCaptures<White>(store), store);
    EXPECT_EQ(position.castling, castling);
}

struct OrderCase {
    const char* name;
    const char* fen;
    int kind;
    Entries entries;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.fen; }

class GeneratorOrder : public GeneratorTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(GeneratorOrder, WritesEntriesInOrderWithTheirScores) {
    const OrderCase& c = GetParam();
    setUpPosition(c.fen);
    const Listing listing = generate(c.kind);
    ASSERT_FALSE(listing.isNull);
    EXPECT_EQ(listing.entries, c.entries);
}

const OrderCase orderCases[] = {
    {"CapturePromotionsBeforePiecesAndStepPromotionsAfter", "r1n4k/1P6/8/8/8/8/8/N3K3 w - -", AllMoves,
     {"b7a8q 8 -8901", "b7a8n 9 -29505", "b7a8r 10 -29525", "b7a8b 11 -29550",
      "b7c8q 8 -9091", "b7c8n 9 -29695", "b7c8r 10 -29715", "b7c8b 11 -29740",
      "a1c2 0 -30000", "a1b3 0 -30000",
      "b7b8q 4 -9401", "b7b8n 5 -30005", "b7b8r 6 -30025", "b7b8b 7 -30050",
      "e1f1 0 -30000", "e1d1 0 -30000", "e1f2 0 -30000", "e1e2 0 -30000", "e1d2 0 -30000"}},
    {"WhiteEnPassantLeadsEachDirection", "4k3/8/2n3b1/3PpP2/8/8/8/4K3 w - e6", AllMoves,
     {"f5e6 2 -9500", "d5c6 1 -9290", "d5e6 2 -9500", "f5g6 1 -9285", "f5f6 0 -30000",
      "d5d6 0 -30000", "e1f1 0 -30000", "e1d1 0 -30000", "e1f2 0 -30000", "e1e2 0 -30000",
      "e1d2 0 -30000"}},
    {"BlackEnPassantLeadsEachDirection", "4k3/8/8/8/3pPp2/2N3B1/8/4K3 b - e3", AllMoves,
     {"f4e3 2 -9500", "d4c3 1 -9290", "d4e3 2 -9500", "f4g3 1 -9285", "f4f3 0 -30000",
      "d4d3 0 -30000", "e8f7 0 -30000", "e8e7 0 -30000", "e8d7 0 -30000", "e8f8 0 -30000",
      "e8d8 0 -30000"}},
    {"BlackPawnsPromoteTowardsTheFirstRank", "4k3/8/8/8/8/8/1p6/R1N1K3 b - -", AllMoves,
     {"b2a1q 8 -8901", "b2a1n 9 -29505", "b2a1r 10 -29525", "b2a1b 11 -29550",
      "b2c1q 8 -9091", "b2c1n 9 -29695", "b2c1r 10 -29715", "b2c1b 11 -29740",
      "b2b1q 4 -9401", "b2b1n 5 -30005", "b2b1r 6 -30025", "b2b1b 7 -30050",
      "e8f7 0 -30000", "e8e7 0 -30000", "e8d7 0 -30000", "e8f8 0 -30000", "e8d8 0 -30000"}},
    {"CapturesKeepPawnCapturesAndPromotions", "1r2k3/P7/8/8/8/8/8/4K3 w - -", CaptureMoves,
     {"a7b8q 8 -8901", "a7b8n 9 -29505", "a7b8r 10 -29525", "a7b8b 11 -29550"}},
};

INSTANTIATE_TEST_SUITE_P(Lists, GeneratorOrder, ::testing::ValuesIn(orderCases),
                         [](const auto& test) { return std::string(test.param.name); });


std::string entry(const char* move, int kind, int score) {
    return std::string(move) + " " + std::to_string(kind) + " " + std::to_string(score);
}

// Knights, then queens, rooks and bishops, each man's captures before its quiet moves, then
// pawn steps and the king. Captures of cheaper men are scored by the exchange that follows.
TEST_F(GeneratorTest, AllMovesFollowTheKindOrderAndScoreCapturesByRule) {
    setUpPosition("4k3/8/8/8/8/1pp5/P1P5/QRN1KB2 w - -");
    const Square b3 = 41, c1 = C1, a1 = A1, b1 = B1;
    const int knightTakesB3 = 100 - 9500 + pst(WhiteKnight, b3) - pst(WhiteKnight, c1) + pst(BlackPawn, b3);
    const int queenTakesC3 = 100 - 9500 + pst(WhiteQueen, C3) - pst(WhiteQueen, a1) + pst(BlackPawn, C3);
    const int rookTakesB3 = 100 - 9500 + pst(WhiteRook, b3) - pst(WhiteRook, b1) + pst(BlackPawn, b3);
    const Entries expected = {
        "c2b3 1 -9500", "a2b3 1 -9500",
        entry("c1b3", 1, knightTakesB3), "c1e2 0 -30000", "c1d3 0 -30000",
        entry("a1c3", 1, queenTakesC3), "a1b2 0 -30000",
        entry("b1b3", 1, rookTakesB3), "b1b2 0 -30000",
        "f1g2 0 -30000", "f1e2 0 -30000", "f1h3 0 -30000", "f1d3 0 -30000", "f1c4 0 -30000",
        "f1b5 0 -30000", "f1a6 0 -30000",
        "a2a4 0 -30000", "a2a3 0 -30000",
        "e1d1 0 -30000", "e1f2 0 -30000", "e1e2 0 -30000", "e1d2 0 -30000",
    };
    EXPECT_EQ(generate(AllMoves).entries, expected);
}

// Captures of a man worth at most 50 less than the mover are scored by the values alone; the
// square of the own king counts as an own man.
TEST_F(GeneratorTest, CapturesOfValuableMenScoreByValues) {
    setUpPosition("4k3/8/8/2r1b3/8/3N4/8/4K3 w - -");
    const Entries expected = {
        "d3e5 1 -9495", "d3c5 1 -9310", "d3c1 0 -30000", "d3f2 0 -30000", "d3b2 0 -30000",
        "d3f4 0 -30000", "d3b4 0 -30000",
    };
    Entries knightMoves = generate(AllMoves).entries;
    knightMoves.resize(expected.size());
    EXPECT_EQ(knightMoves, expected);
}

TEST_F(GeneratorTest, CapturesDropLosingPieceCapturesButNeverPawnCaptures) {
    // The queen's capture on d5 loses her to the pawn on c6; the knight on a4 hangs.
    setUpPosition("4k3/8/2p5/3p4/n3P3/8/8/3QK3 w - -");
    const int queenTakesA4 = 310 - 9500 + pst(WhiteQueen, A4) - pst(WhiteQueen, D1) + pst(BlackKnight, A4);
    EXPECT_EQ(generate(CaptureMoves).entries, (Entries{"e4d5 1 -9500", entry("d1a4", 1, queenTakesA4)}));
}

TEST_F(GeneratorTest, CapturesPromoteByStepOnlyToAQueenThatSurvives) {
    setUpPosition("4k3/P7/8/8/8/8/8/4K3 w - -");
    const int promotion = 800 - 9500 + pst(WhiteQueen, A8) - pst(WhitePawn, 8);
    EXPECT_EQ(generate(CaptureMoves).entries, (Entries{entry("a7a8q", 4, promotion)}));

    setUpPosition("4k3/P7/8/3b4/8/8/8/4K3 w - -");
    const Listing covered = generate(CaptureMoves);
    EXPECT_FALSE(covered.isNull);
    EXPECT_TRUE(covered.entries.empty());
}

// The capture list keeps exactly the piece captures whose exchange score (the one the full list
// carries) is CaptureKeepScore or more, with that score, however it reaches the verdict. Checked
// at every node two plies below a few crowded middle-game positions.
class CaptureFilter : public GeneratorTest {
protected:
    // The piece and king captures of a list (pawn moves are generated alike by both lists),
    // sorted, as text; only those of `list` scoring CaptureKeepScore or more when `keptOnly`.
    Entries pieceCaptures(const ScoredMove* list, const ScoredMove* end, bool keptOnly) {
        Entries found;
        for (; list != end; ++list) {
            const PieceCode man = position.board[moveFrom(list->move)];
            if (moveKind(list->move) != Capture || man == WhitePawn || man == BlackPawn) continue;
            if (keptOnly && list->score < CaptureKeepScore) continue;
            found.push_back(describe(*list));
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    void compareBelow(int depth, int& nodes) {
        ScoredMove all[256];
        ScoredMove* const allEnd = moveGenerators[2 * AllMoves + sideToMove](all, nullptr);
        if (!allEnd) return;  // the move that led here was illegal
        ScoredMove* const capturesEnd = moveGenerators[2 * CaptureMoves + sideToMove](store, nullptr);
        ASSERT_NE(capturesEnd, nullptr);
        ++nodes;
        EXPECT_EQ(pieceCaptures(store, capturesEnd, false), pieceCaptures(all, allEnd, true));
        if (depth == 0 || HasFailure()) return;
        PlyRecord record;
        writeSnapshot(record);
        for (const ScoredMove* entry = all; entry != allEnd; ++entry) {
            makeMove(entry->move, record);
            compareBelow(depth - 1, nodes);
            unmakeMove(entry->move, record);
        }
    }
};

TEST_F(CaptureFilter, KeepsThePieceCapturesWhoseExchangeScoreReachesTheCut) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2NBPN2/PP3PPP/R1BQ1RK1 w - -",
        "2rq1rk1/pb1nbppp/1p2pn2/2pp4/3P1B2/2PBPN2/PP1N1PPP/R2Q1RK1 b - -",
        "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - -",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        setUpPosition(fen);
        int nodes = 0;
        compareBelow(2, nodes);
        EXPECT_GT(nodes, 1000);
    }
}

struct CastlingCase {
    const char* fen;
    std::uint16_t extraBits;  // added to the castling word after setup
    Entries castlings;
};

TEST_F(GeneratorTest, CastlingEntriesComeLastWhenRightAndSquaresAllow) {
    const CastlingCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, {"e1g1 13 -29000", "e1c1 15 -29500"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0, {"e8g8 12 -29000", "e8c8 14 -29500"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq -", 0, {"e1g1 13 -29000"}},
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq -", 0, {}},      // b1 must be empty as well
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -", 0, {"e1c1 15 -29500"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", WhiteUnconfirmed, {}},
        // In check, or crossing an attacked square: the opponent's reply finds the marker.
        {"1k2r3/8/8/8/8/8/8/R3K2R w KQ -", 0, {"e1g1 13 -29000", "e1c1 15 -29500"}},
        {"1k1r4/8/8/8/8/8/8/R3K2R w KQ -", 0, {"e1g1 13 -29000", "e1c1 15 -29500"}},
    };
    for (const CastlingCase& c : cases) {
        setUpPosition(c.fen);
        position.castling |= c.extraBits;
        const Entries entries = generate(AllMoves).entries;
        const std::size_t count = c.castlings.size();
        ASSERT_GE(entries.size(), count) << c.fen;
        EXPECT_EQ(Entries(entries.end() - count, entries.end()), c.castlings) << c.fen;
        for (std::size_t i = 0; i + count < entries.size(); ++i)
            EXPECT_LT(std::stoi(entries[i].substr(entries[i].find(' ') + 1)), CastleBlackShort)
                << c.fen << ": " << entries[i];
    }
}

// Every member refuses a position in which the side to move can take the opposing king.
TEST_F(GeneratorTest, KingCaptureGivesNullFromEveryMember) {
    const char* fens[] = {
        "3k4/4P3/8/8/8/8/8/4K3 w - -",  // pawn towards the a-file
        "3k4/2P5/8/8/8/8/8/4K3 w - -",  // pawn towards the h-file
        "4k3/8/3N4/8/8/8/8/4K3 w - -",  "4k3/8/8/1B6/8/8/8/4K3 w - -",
        "R3k3/8/8/8/8/8/8/4K3 w - -",   "4k3/8/8/8/Q7/8/8/4K3 w - -",
        "4k3/8/8/8/8/8/3p4/2K5 b - -",
        "4k3/8/8/8/8/8/1p6/2K5 b - -",  "4k3/8/8/8/8/2n5/8/3K4 b - -",
        // A knight with nothing to take still makes the capture generator look.
        "4k3/8/3N4/8/8/8/8/K7 w - -",
    };
    for (const char* fen : fens) {
        setUpKingCapture(fen);
        EXPECT_TRUE(generate(AllMoves).isNull) << fen;
        EXPECT_TRUE(generate(CaptureMoves).isNull) << fen;
        EXPECT_TRUE(generate(EvasionMoves).isNull) << fen;
    }
    // Kings side by side, which no setup accepts: a king's move brings them there.
    setUpPosition("8/8/8/8/8/3k4/8/3K4 b - -");
    PlyRecord record;
    writeSnapshot(record);
    makeMove(ParseGameMove("d3d2"), record);
    EXPECT_TRUE(generate(AllMoves).isNull);
    EXPECT_TRUE(generate(CaptureMoves).isNull);
    EXPECT_TRUE(generate(EvasionMoves).isNull);
    // A pawn in front of the king does not attack it.
    setUpPosition("4k3/4P3/8/8/8/8/8/4K3 w - -");
    EXPECT_FALSE(generate(AllMoves).isNull);
}

struct PendingCastling {
    const char* fen;  // the castled position, the other side to move
    std::uint8_t marker;
    std::uint16_t castledBits;
    bool refuted;
    std::uint8_t confirmedSquare;
    std::uint16_t confirmedCastling;
};

// A castling is confirmed by the opponent's generator when nothing attacks the squares of its
// marker, and refuted with a null list otherwise.
TEST_F(GeneratorTest, OpponentConfirmsOrRefutesAPendingCastling) {
    const PendingCastling cases[] = {
        {"4k2r/8/8/8/8/8/8/5RK1 b k -", MarkerWhiteShort, WhiteShortCastlingBits, false, G1, 0x048},
        {"4k3/8/b7/8/8/8/8/5RK1 b - -", MarkerWhiteShort, WhiteShortCastlingBits, true, 0, 0},
        {"8/8/8/8/8/8/4k3/5RK1 b - -", MarkerWhiteShort, WhiteShortCastlingBits, true, 0, 0},
        {"4r2k/8/8/8/8/8/8/5RK1 b - -", MarkerWhiteShort, WhiteShortCastlingBits, true, 0, 0},
        {"4k3/8/8/8/8/8/8/2KR4 b - -", MarkerWhiteLong, 0x086, false, C1, 0x080},
        {"3rk3/8/8/8/8/8/8/2KR4 b - -", MarkerWhiteLong, 0x086, true, 0, 0},
        {"5rk1/8/8/8/8/8/8/R3K3 w Q -", MarkerBlackShort, BlackShortCastlingBits, false, G8, 0x102},
        {"2kr4/8/8/8/8/8/8/4K3 w - -", MarkerBlackLong, BlackLongCastlingBits, false, C8, 0x200},
        {"5rk1/8/8/8/8/B7/8/4K3 w - -", MarkerBlackShort, BlackShortCastlingBits, true, 0, 0},
    };
    for (const PendingCastling& c : cases) {
        for (int kind : {AllMoves, CaptureMoves, EvasionMoves}) {
            setUpPosition(c.fen);
            const Colour castled = sideToMove ^ 1;
            position.kingSquare[castled] = c.marker;
            position.castling |= c.castledBits;
            const std::uint16_t castling = position.castling;
            const HashKey key = position.hashKey;
            const Listing listing = generate(kind);
            EXPECT_EQ(listing.isNull, c.refuted) << c.fen << " kind " << kind;
            if (c.refuted) {
                EXPECT_EQ(position.kingSquare[castled], c.marker) << c.fen;
                EXPECT_EQ(position.castling, castling) << c.fen;
            } else {
                EXPECT_EQ(position.kingSquare[castled], c.confirmedSquare) << c.fen;
                EXPECT_EQ(position.castling, c.confirmedCastling) << c.fen;
            }
            EXPECT_EQ(position.hashKey, key);
        }
    }
}

// The quiescence search asks kingAttacked first and writes the capture list only later: that
// list is the capture member's, and its exchanges still see a castled king on its marker,
// confirmed only once the list is written. Here the white king on the short marker stands for
// e1, f1 and g1, which makes e2 a square it guards, so the knight's capture of the pawn loses;
// from g1 nothing guards e2.
TEST_F(GeneratorTest, CaptureListWrittenAfterTheKingTestIsTheCaptureMembersList) {
    const char* const fen = "4k3/8/8/8/8/2n5/4P3/5RK1 b - -";
    for (bool split : {false, true}) {
        setUpPosition(fen);
        whiteKingSquare = MarkerWhiteShort;
        position.castling |= WhiteShortCastlingBits;
        Entries entries;
        if (split) {
            ASSERT_FALSE(kingAttacked(White));
            EXPECT_EQ(whiteKingSquare, MarkerWhiteShort);
            for (ScoredMove* entry = store, *end = writeCaptureList(store); entry != end; ++entry)
                entries.push_back(describe(*entry));
        } else {
            entries = generate(CaptureMoves).entries;
        }
        EXPECT_TRUE(entries.empty()) << split;
        EXPECT_EQ(whiteKingSquare, G1) << split;
        EXPECT_EQ(position.castling, 0x040) << split;
    }
    setUpPosition(fen);
    const Listing taken = generate(CaptureMoves);
    ASSERT_EQ(taken.entries.size(), 1u);
    EXPECT_EQ(taken.entries[0].substr(0, 7), "c3e2 1 ");
}

CheckInfo singleCheck(Square checker, std::uint8_t kind, Bitboard ray) {
    return CheckInfo{bitOf(checker), ray, std::int8_t(checker), kind};
}

TEST_F(GeneratorTest, EvasionsBlockTakeTheCheckerThenMoveTheKing) {
    // The queen has just come to a5 and checks along a5-e1.
    setUpPosition("4k3/8/8/q7/8/8/8/RN2KB1R w - -");
    CheckInfo info;
    ASSERT_EQ(findChecks(info, makeMoveCode(D8, A5)), DiagonalCheck);
    const Listing listing = generate(EvasionMoves, info);
    EXPECT_EQ(lastInfo.checkRay, bitOf(B4) | bitOf(C3) | bitOf(D2));
    const Entries expected = {
        "b1d2 0 -30310", "b1c3 0 -30310", "a1a5 1 -9060", "e1d1 0 -30000", "e1f2 0 -30000",
        "e1e2 0 -30000",
    };
    EXPECT_EQ(listing.entries, expected);
}

struct EvasionCase {
    const char* name;
    const char* fen;
    CheckInfo info;
    Entries entries;
};

void PrintTo(const EvasionCase& c, std::ostream* os) { *os << c.fen; }

class Evasions : public GeneratorTest, public ::testing::WithParamInterface<EvasionCase> {};

TEST_P(Evasions, ListTheRepliesToTheCheck) {
    const EvasionCase& c = GetParam();
    setUpPosition(c.fen);
    const Listing listing = generate(EvasionMoves, c.info);
    ASSERT_FALSE(listing.isNull);
    EXPECT_EQ(listing.entries, c.entries);
}

const EvasionCase evasionCases[] = {
    // Knight d3 and rook e8: only the king moves, and no square counts as a block.
    {"DoubleCheckLeavesKingMovesOnly", "4r2k/8/8/8/8/3n4/1N6/R3K3 w - -",
     CheckInfo{bitOf(D3) | bitOf(E8), ~Bitboard(0), DoubleCheck, KnightCheck + StraightCheck},
     {"e1f1 0 -30000", "e1d1 0 -30000", "e1f2 0 -30000", "e1e2 0 -30000", "e1d2 0 -30000"}},
    // The bishop on a5 checks along b4, c3, d2: pawns step there, other steps are left out.
    {"PawnsStepOntoTheBlockingSquares", "4k3/8/8/b7/8/8/1PP5/4K3 w - -",
     CheckInfo{bitOf(A5), bitOf(B4) | bitOf(C3) | bitOf(D2) | bitOf(E1) | bitOf(B6) | bitOf(C7) |
                              bitOf(D8),
               std::int8_t(A5), DiagonalCheck},
     {"b2b4 0 -30000", "c2c3 0 -30000", "e1f1 0 -30000", "e1d1 0 -30000", "e1f2 0 -30000",
      "e1e2 0 -30000"}},
    {"PawnsAndKnightTakeTheChecker", "4k3/8/8/8/1N6/3n4/2P1P3/4K3 w - -",
     CheckInfo{bitOf(D3), 0, std::int8_t(D3), KnightCheck},
     {"e2d3 1 -9290", "c2d3 1 -9290", "b4d3 1 -9500", "e1f1 0 -30000", "e1d1 0 -30000",
      "e1f2 0 -30000", "e1d2 0 -30000"}},
    {"CheckerOnTheLastRankIsTakenWithPromotion", "8/8/8/8/8/4k3/4p3/3N2K1 b - -",
     CheckInfo{bitOf(D1), 0, std::int8_t(D1), KnightCheck},
     {"e2d1q 8 -9091", "e2d1n 9 -29695", "e2d1r 10 -29715", "e2d1b 11 -29740", "e3d2 0 -30000",
      "e3f3 0 -30000", "e3d3 0 -30000", "e3f4 0 -30000", "e3e4 0 -30000", "e3d4 0 -30000"}},
    // Only the pawn that has just stepped past the target may be taken en passant.
    {"EnPassantOnlyOfTheCheckingPawn", "4k3/8/8/3pP3/8/5n2/8/4K3 w - d6",
     CheckInfo{bitOf(45), 0, 45, KnightCheck},
     {"e1f1 0 -30000", "e1d1 0 -30000", "e1f2 0 -30000", "e1e2 0 -30000", "e1d2 0 -30000"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Evasions, ::testing::ValuesIn(evasionCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GeneratorTest, EvasionTakesTheCheckingPawnEnPassant) {
    setUpPosition("4k3/8/8/3pP3/4K3/8/8/8 w - d6");
    const int kingTakesD5 = 100 - 9500 + pst(WhiteKing, D5) - pst(WhiteKing, 36) + pst(BlackPawn, D5);
    const Entries expected = {
        "e5d6 2 -9500",   entry("e4d5", 1, kingTakesD5), "e4f3 0 -30000", "e4e3 0 -30000",
        "e4d3 0 -30000", "e4f4 0 -30000", "e4d4 0 -30000", "e4f5 0 -30000",
    };
    EXPECT_EQ(generate(EvasionMoves, singleCheck(D5, PawnCheck, 0)).entries, expected);
}
}  // namespace
