#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "board/attack_tables.h"
#include "board/consistency.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "book/game_setup.h"
#include "eval/evaluate.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/search_plies.h"

namespace {

// Everything make and unmake may touch, apart from the ply records above the current one.
struct LiveState {
    Position position;
    Colour sideToMove;
    PlyState* currentPly;
};

LiveState liveState() { return {position, sideToMove, currentPly}; }

// The names of the fields that differ, empty when none does.
std::string differences(const LiveState& a, const LiveState& b) {
    std::string names;
    const auto field = [&](const char* name, const void* x, const void* y, std::size_t size) {
        if (std::memcmp(x, y, size) != 0) names += std::string(names.empty() ? "" : ", ") + name;
    };
#define DROGUN_FIELD(f) field(#f, &a.position.f, &b.position.f, sizeof a.position.f)
    DROGUN_FIELD(occupied);
    DROGUN_FIELD(occupiedR90);
    DROGUN_FIELD(occupiedA1H8);
    DROGUN_FIELD(occupiedA8H1);
    DROGUN_FIELD(pieceSet);
    DROGUN_FIELD(colourSet);
    DROGUN_FIELD(hashKey);
    DROGUN_FIELD(pawnKey);
    DROGUN_FIELD(board);
    DROGUN_FIELD(gameBoard);
    DROGUN_FIELD(epdAvoidMove);
    DROGUN_FIELD(epdBestMove);
    DROGUN_FIELD(kingSquare);
    DROGUN_FIELD(castling);
    DROGUN_FIELD(epSquare);
    DROGUN_FIELD(material);
    DROGUN_FIELD(gameEpSquare);
    DROGUN_FIELD(gameCastling);
#undef DROGUN_FIELD
    field("sideToMove", &a.sideToMove, &b.sideToMove, sizeof a.sideToMove);
    field("currentPly", &a.currentPly, &b.currentPly, sizeof a.currentPly);
    return names;
}

// The sets, board, occupancies and material must agree with each other after every move.
void expectConsistentPosition() {
    const char* problem = findInconsistency();
    EXPECT_TRUE(problem == nullptr) << problem;
}

// The keys of the castling rights set in before and gone in after.
HashKey keysOfRemovedRights(std::uint16_t before, std::uint16_t after) {
    constexpr std::uint16_t rights[4] = {WhiteShortRight, WhiteLongRight, BlackShortRight, BlackLongRight};
    HashKey keys = 0;
    for (int i = 0; i < 4; ++i)
        if ((before & rights[i]) && !(after & rights[i])) keys ^= zobristKeys[Empty][CastlingKeySquare[i]];
    return keys;
}

void setUpPosition(const char* fen) {
    ASSERT_TRUE(SetupPosition(fen)) << fen;
    plyCursor = searchPlies;
}

Move parsed(const char* text) {
    const Move move = ParseMove(text);
    EXPECT_NE(move, NoMove) << text;
    return move;
}

// One move from a set-up position: what the position must look like afterwards. The board
// after the move is given as a FEN, whose set-up supplies every set, occupancy and the material;
// the castling word, the king squares and the en-passant square are given as they are right
// after the move, and keySquares lists the rights whose removal enters the key.
struct MakeCase {
    const char* name;
    const char* fen;
    const char* move;
    const char* fenAfter;
    std::uint16_t castlingAfter;
    std::uint8_t kingSquareAfter[2];  // black, white
    std::uint8_t epAfter;
    std::initializer_list<Square> keySquares;
    std::uint16_t fifty;
};

void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name; }

const MakeCase makeCases[] = {
    {"pawn double step sets the en-passant square", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - -", 0x01B, {E8, E1}, 44, {}, 0},
    {"black double step", "4k3/3p4/8/8/8/8/8/4K3 b - -", "d7d5", "4k3/8/8/3p4/8/8/8/4K3 w - -", 0, {E8, E1},
     19, {}, 0},
    {"knight move counts towards fifty", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1f3",
     "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b - -", 0x01B, {E8, E1}, 0, {}, 1},
    {"white short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b - -",
     0x05D, {E8, MarkerWhiteShort}, 0, {C1}, 0},
    {"white long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b - -",
     0x09E, {E8, MarkerWhiteLong}, 0, {G1}, 0},
    {"black short castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w - -",
     0x12B, {MarkerBlackShort, E1}, 0, {C8}, 0},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w - -",
     0x233, {MarkerBlackLong, E1}, 0, {G8}, 0},
    {"castling without the other right removes no key", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq -", "e1g1",
     "r3k2r/8/8/8/8/8/8/R4RK1 b - -", 0x05D, {E8, MarkerWhiteShort}, 0, {}, 0},
    {"bishop takes on h8 and ends black's short right", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2h8",
     "r3k2B/8/8/8/8/8/8/R3K2R b - -", 0x013, {E8, E1}, 0, {G8}, 0},
    {"knight takes on h8 and ends black's short right", "r3k2r/8/6N1/8/8/8/8/R3K2R w KQkq -", "g6h8",
     "r3k2N/8/8/8/8/8/8/R3K2R b - -", 0x013, {E8, E1}, 0, {G8}, 0},
    {"rook leaving a1 ends white's long right", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1b1",
     "r3k2r/8/8/8/8/8/8/1R2K2R b - -", 0x019, {E8, E1}, 0, {C1}, 1},
    {"rook leaving h8 ends black's short right", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "h8h5",
     "r3k3/8/8/7r/8/8/8/R3K2R w - -", 0x013, {E8, E1}, 0, {G8}, 1},
    {"king move ends both rights, short first", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1e2",
     "r3k2r/8/8/8/8/8/4K3/R6R b - -", 0x018, {E8, 52}, 0, {G1, C1}, 1},
    {"king move without rights removes no key", "r3k2r/8/8/8/8/8/8/R3K2R w kq -", "e1e2",
     "r3k2r/8/8/8/8/8/4K3/R6R b - -", 0x018, {E8, 52}, 0, {}, 1},
    {"king captures", "4k3/8/8/8/8/8/4p3/4K3 w - -", "e1e2", "4k3/8/8/8/8/8/4K3/8 b - -", 0, {E8, 52}, 0,
     {}, 0},
    {"knight takes a pawn, which leaves the pawn key", "4k3/8/8/3p4/8/4N3/8/4K3 w - -", "e3d5",
     "4k3/8/8/3N4/8/8/8/4K3 b - -", 0, {E8, E1}, 0, {}, 0},
    {"promotion to a queen", "4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", "1Q2k3/8/8/8/8/8/8/4K3 b - -", 0,
     {E8, E1}, 0, {}, 0},
    {"black promotion to a bishop", "4k3/8/8/8/8/8/p7/4K3 b - -", "a2a1b", "4k3/8/8/8/8/8/8/b3K3 w - -", 0,
     {E8, E1}, 0, {}, 0},
    {"capture-promotion to a knight takes a rook on a8", "r3k3/1P6/8/8/8/8/8/4K3 w q -", "b7a8n",
     "N3k3/8/8/8/8/8/8/4K3 b - -", 0, {E8, E1}, 0, {C8}, 0},
    {"black capture-promotion to a rook takes on h1", "4k3/8/8/8/8/8/6p1/4K2R b K -", "g2h1r",
     "4k3/8/8/8/8/8/8/4K2r w - -", 0, {E8, E1}, 0, {G1}, 0},
    {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - -", 0,
     {E8, E1}, 0, {}, 0},
    {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3", "d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - -", 0,
     {E8, E1}, 0, {}, 0},
};

class MakeMoveCases : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakeMoveCases, MakeSetsEveryFieldAndUnmakeRestoresThem) {
    const MakeCase& c = GetParam();
    setUpPosition(c.fenAfter);
    const Position after = position;

    setUpPosition(c.fen);
    const std::uint8_t epBefore = position.epSquare;
    const Move move = parsed(c.move);
    const LiveState before = liveState();
    writeSnapshot(*plyCursor);
    makeMove(move, *plyCursor);

    EXPECT_EQ(std::memcmp(position.board, after.board, sizeof after.board), 0);
    for (int code = 1; code <= 10; ++code) EXPECT_EQ(position.pieceSet[code], after.pieceSet[code]) << code;
    EXPECT_EQ(position.colourSet[Black], after.colourSet[Black]);
    EXPECT_EQ(position.colourSet[White], after.colourSet[White]);
    EXPECT_EQ(position.occupied, after.occupied);
    EXPECT_EQ(position.occupiedR90, after.occupiedR90);
    EXPECT_EQ(position.occupiedA1H8, after.occupiedA1H8);
    EXPECT_EQ(position.occupiedA8H1, after.occupiedA8H1);
    EXPECT_EQ(position.material, after.material);
    EXPECT_EQ(position.castling, c.castlingAfter);
    EXPECT_EQ(position.kingSquare[Black], c.kingSquareAfter[Black]);
    EXPECT_EQ(position.kingSquare[White], c.kingSquareAfter[White]);
    EXPECT_EQ(position.epSquare, c.epAfter);

    // Set-up hashes neither rights nor the en-passant square; the move toggles the square it
    // found (if any), the one it creates, and the rights it removes.
    HashKey enPassantKeys = 0;
    if (epBefore != 0) enPassantKeys ^= zobristKeys[Empty][epBefore];
    if (c.epAfter != 0) enPassantKeys ^= zobristKeys[Empty][c.epAfter];
    HashKey rightKeys = 0;
    for (Square s : c.keySquares) rightKeys ^= zobristKeys[Empty][s];
    EXPECT_EQ(position.hashKey, after.hashKey ^ enPassantKeys ^ rightKeys);
    EXPECT_EQ(position.pawnKey, after.pawnKey ^ enPassantKeys);

    EXPECT_EQ(sideToMove, before.sideToMove ^ 1);
    EXPECT_EQ(currentPly, plyStack + 1);
    EXPECT_EQ(plyStack[0].move, move);
    EXPECT_EQ(currentPly->key, position.hashKey);
    EXPECT_EQ(currentPly->fifty, c.fifty);

    unmakeMove(move, *plyCursor);
    EXPECT_EQ(differences(before, liveState()), "");
}

INSTANTIATE_TEST_SUITE_P(Table, MakeMoveCases, ::testing::ValuesIn(makeCases),
                         [](const ::testing::TestParamInfo<MakeCase>& testInfo) {
                             std::string name;
                             for (const char* c = testInfo.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(MakeMove, FiftyCountsReversibleMovesAndAPawnMoveResetsIt) {
    setUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const LiveState before = liveState();
    const char* texts[] = {"g1f3", "g8f6", "f3g1", "e7e5"};
    const std::uint16_t expected[] = {1, 2, 3, 0};
    Move moves[4];
    for (int i = 0; i < 4; ++i) {
        moves[i] = parsed(texts[i]);
        writeSnapshot(*plyCursor);
        makeMove(moves[i], *plyCursor);
        ++plyCursor;
        EXPECT_EQ(currentPly->fifty, expected[i]) << texts[i];
    }
    for (int i = 3; i >= 0; --i) {
        --plyCursor;
        unmakeMove(moves[i], *plyCursor);
    }
    EXPECT_EQ(differences(before, liveState()), "");
}

TEST(MakeMoveDeathTest, UnmakeOfAMarkerCodeEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(unmakeMove(0x3000, *plyCursor), ::testing::ExitedWithCode(1), "fatal internal error");
    EXPECT_EXIT(unmakeMove(0x3041, *plyCursor), ::testing::ExitedWithCode(1), "fatal internal error");
}

// Positions with castlings on both wings, en passant, promotions and checks to walk from.
const char* const walkPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
    "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -",
    "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq -",
    "2K2r2/4P3/8/8/8/8/8/3k4 w - -",
    "8/P1k5/K7/8/8/8/8/8 w - -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PpPBBPPP/R3K2R b KQkq -",
};

// Both bands of the pieces' sums as makeMove and unmakeMove keep them, and as counted afresh
// from the sets; evaluate reads the kept ones.
std::vector<int> keptPieceSums() { return {pieceSums.band[0], pieceSums.band[1]}; }
std::vector<int> countedPieceSums() {
    std::vector<int> sums(2, 0);
    for (int band = 0; band < 2; ++band)
        for (PieceCode code = WhiteKnight; code <= BlackQueen; ++code)
            for (Bitboard set = position.pieceSet[code]; set; set &= set - 1)
                sums[band] += pieceSumTerm[band][code][firstSquare(set)];
    return sums;
}

// Random lines from each position. At every node each pseudo-legal move is made and taken
// back: after the make the position must be consistent and its keys those the hashing rules
// give from scratch, after the unmake every field must be as before. Then a random legal move
// is played and the walk goes on; on the way back every unmake is checked as well.
TEST(MakeMove, RandomLinesKeepKeysAndRestoreEveryField) {
    std::mt19937 random(20240611);
    constexpr int LinesPerPosition = 12;
    constexpr int LineLength = 14;
    int madeByKind[16] = {};
    for (const char* fen : walkPositions) {
        for (int line = 0; line < LinesPerPosition; ++line) {
            setUpPosition(fen);
            evaluate();  // ties the pieces' sums to the new placement
            ASSERT_EQ(pieceSums.key, position.hashKey);
            const std::uint8_t setupEp = position.epSquare;
            // Rights removed by makeMove since the set-up enter the key; those cleared by a
            // confirmation in a generator do not.
            HashKey removedRightKeys[LineLength + 1] = {0};
            LiveState states[LineLength + 1];
            std::vector<Move> played;
            for (int depth = 0; depth < LineLength; ++depth) {
                SearchPly& ply = *plyCursor;
                ply.listStart = depth == 0 ? moveStack : plyCursor[-1].listEnd;
                ply.listEnd = moveGenerators[2 * AllMoves + sideToMove](ply.listStart, nullptr);
                ASSERT_NE(ply.listEnd, nullptr) << fen;
                writeSnapshot(ply);
                states[depth] = liveState();

                std::vector<Move> legal;
                for (const ScoredMove* entry = ply.listStart; entry < ply.listEnd; ++entry) {
                    const Move move = entry->move;
                    const std::uint16_t castlingBefore = position.castling;
                    makeMove(move, *plyCursor);
                    ++madeByKind[moveKind(move)];
                    const HashKey rightKeys =
                        removedRightKeys[depth] ^ keysOfRemovedRights(castlingBefore, position.castling);
                    HashKey hashKey, pawnKey;
                    keysFromBoard(hashKey, pawnKey, true);
                    const HashKey setupEpKey = setupEp ? zobristKeys[Empty][setupEp] : 0;
                    EXPECT_EQ(position.hashKey, hashKey ^ rightKeys ^ setupEpKey) << fen << " move " << move;
                    EXPECT_EQ(position.pawnKey, pawnKey ^ setupEpKey) << fen << " move " << move;
                    EXPECT_EQ(currentPly->key, position.hashKey);
                    expectConsistentPosition();
                    EXPECT_EQ(pieceSums.key, position.hashKey) << fen << " move " << move;
                    EXPECT_EQ(keptPieceSums(), countedPieceSums()) << fen << " move " << move;

                    // Legal when the opponent's generator finds no king capture.
                    ++plyCursor;
                    plyCursor->listStart = ply.listEnd;
                    if (moveGenerators[2 * AllMoves + sideToMove](ply.listEnd, nullptr) != nullptr)
                        legal.push_back(move);
                    --plyCursor;
                    unmakeMove(move, *plyCursor);
                    ASSERT_EQ(differences(states[depth], liveState()), "") << fen << " move " << move;
                    EXPECT_EQ(pieceSums.key, position.hashKey) << fen << " move " << move;
                    EXPECT_EQ(keptPieceSums(), countedPieceSums()) << fen << " move " << move;
                }
                if (legal.empty()) break;
                const Move move = legal[random() % legal.size()];
                const std::uint16_t castlingBefore = position.castling;
                makeMove(move, *plyCursor);
                removedRightKeys[depth + 1] =
                    removedRightKeys[depth] ^ keysOfRemovedRights(castlingBefore, position.castling);
                ++plyCursor;
                played.push_back(move);
            }
            for (int depth = int(played.size()) - 1; depth >= 0; --depth) {
                --plyCursor;
                unmakeMove(played[depth], *plyCursor);
                ASSERT_EQ(differences(states[depth], liveState()), "") << fen << " back at ply " << depth;
                EXPECT_EQ(keptPieceSums(), countedPieceSums()) << fen << " back at ply " << depth;
            }
        }
    }
    // Every kind of move was made, each castling and each promotion included.
    for (int kind = 0; kind < 16; ++kind) {
        if (kind == MarkerKind) continue;
        EXPECT_GT(madeByKind[kind], 0) << "kind " << kind;
    }
}

}  // namespace
