#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <sstream>
#include <string>

#include "board/attack_tables.h"
#include "board/consistency.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "book/game_setup.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/search_plies.h"
#include "search/transposition.h"

namespace {

// Every derived field must agree with the board, the keys must be exactly those of the men
// (setup hashes neither the castling rights nor the en-passant square), and the game copies
// must equal the live fields.
void expectConsistent() {
    const char* problem = findInconsistency();
    EXPECT_TRUE(problem == nullptr) << problem;
    HashKey hashKey, pawnKey;
    keysFromBoard(hashKey, pawnKey, false);
    EXPECT_EQ(position.hashKey, hashKey);
    EXPECT_EQ(position.pawnKey, pawnKey);
    EXPECT_EQ(plyStack[0].key, position.hashKey);
    EXPECT_EQ(plyStack[0].fifty, 0);
    EXPECT_EQ(currentPly, plyStack);

    EXPECT_EQ(0, std::memcmp(position.gameBoard, position.board, sizeof position.board));
    EXPECT_EQ(position.gameCastling, position.castling);
    EXPECT_EQ(position.gameEpSquare, position.epSquare);
    EXPECT_EQ(gameSideToMove, sideToMove);
}

std::string writeFen() {
    char buffer[FenTextSize];
    WriteFen(buffer);
    return buffer;
}

// Sends the Log into a string for the life of a test, so its lines can be read back.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPosition();
        savedLog = Log.std::ios::rdbuf(log.rdbuf());
    }
    void TearDown() override { Log.std::ios::rdbuf(savedLog); }

    std::ostringstream log;
    std::streambuf* savedLog = nullptr;
};

TEST_F(SetupTest, InitialPosition) {
    // Leave traces of an earlier game and search that setup has to wipe.
    currentPly = plyStack + 5;
    for (int i = 1; i <= 5; ++i) plyStack[i] = PlyState{HashKey(i), Move(i), std::uint16_t(i)};
    historyTable[1][100] = 7;
    ttGeneration = 9;

    ASSERT_TRUE(SetupPosition(initialFen));

    EXPECT_EQ(std::popcount(position.occupied), 32);
    EXPECT_EQ(position.material, 78);
    EXPECT_EQ(position.castling, 0x01B);
    EXPECT_EQ(position.epSquare, 0);
    EXPECT_EQ(position.kingSquare[Black], E8);
    EXPECT_EQ(position.kingSquare[White], E1);
    EXPECT_EQ(position.board[E1], Empty);
    EXPECT_EQ(position.board[E8], Empty);
    EXPECT_EQ(position.board[D1], WhiteQueen);
    EXPECT_EQ(position.board[B8], BlackKnight);
    EXPECT_EQ(sideToMove, White);
    EXPECT_EQ(position.hashKey, InitialPositionKey);
    EXPECT_EQ(position.epdBestMove, NoMove);
    EXPECT_EQ(position.epdAvoidMove, NoMove);
    expectConsistent();

    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(plyStack[i].key, 0u);
        EXPECT_EQ(plyStack[i].move, NoMove);
        EXPECT_EQ(plyStack[i].fifty, 0);
    }
    EXPECT_EQ(historyTable[1][100], 0u);
    EXPECT_EQ(ttGeneration, 1);
    EXPECT_EQ(log.str(), "");
}

struct FenCase {
    const char* text;
    Colour side;
    std::uint16_t castling;
    std::uint8_t epSquare;
};
void PrintTo(const FenCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class AcceptedFen : public SetupTest, public ::testing::WithParamInterface<FenCase> {};

TEST_P(AcceptedFen, ReadsSideCastlingAndEnPassant) {
    const FenCase& c = GetParam();
    ASSERT_TRUE(SetupPosition(c.text)) << c.text;
    EXPECT_EQ(sideToMove, c.side);
    EXPECT_EQ(position.castling, c.castling);
    EXPECT_EQ(position.epSquare, c.epSquare);
    expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AcceptedFen,
    ::testing::Values(
        // Counters are never read.
        FenCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", White, 0x01B, 0},
        FenCase{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", Black, 0x01B, 44},
        FenCase{"r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6", White, 0x011, 19},
        // Only spaces separate fields, as many as there are; side letters of either case.
        FenCase{"   4k3/8/8/8/8/8/8/4K3   W   -   -", White, 0, 0},
        FenCase{"4k3/8/8/8/8/8/8/4K3 B - -", Black, 0, 0},
        // Rights in any order and repeated.
        FenCase{"r3k2r/8/8/8/8/8/8/R3K2R w qkQK -", White, 0x01B, 0},
        FenCase{"r3k2r/8/8/8/8/8/8/R3K2R w KK -", White, 0x001, 0},
        // A right whose king or rook is away from home is dropped.
        FenCase{"4k3/8/8/8/8/8/8/4K3 w KQkq -", White, 0, 0},
        FenCase{"r3k3/8/8/8/8/8/8/R3K1R1 w KQkq -", White, 0x012, 0},
        FenCase{"r3k2r/8/8/8/8/8/8/R2K3R w KQkq -", White, 0x018, 0},
        FenCase{"n3k2b/8/8/8/8/8/8/R3K2R w KQkq -", White, 0x003, 0},
        // The fields after the side may be missing or cut short.
        FenCase{"4k3/8/8/8/8/8/8/4K3 w", White, 0, 0},
        FenCase{"r3k2r/8/8/8/8/8/8/R3K2R w Kq", White, 0x011, 0},
        FenCase{"4k3/8/8/8/8/8/8/4K3 w - e", White, 0, 0},
        // An en-passant square off the third and sixth ranks is read as none.
        FenCase{"4k3/8/8/8/8/8/8/4K3 w - e1", White, 0, 0},
        FenCase{"4k3/8/8/8/8/8/8/4K3 w - z6", White, 0, 0},
        FenCase{"4k3/8/8/8/8/8/8/4K3 w - e9", White, 0, 0},
        // A square only a double step can have left: the pawn beyond it, the square and the
        // one the pawn came from empty. Otherwise the square is dropped and the board stands.
        FenCase{"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", Black, 0, 44},
        FenCase{"4k3/8/8/3Pp3/8/8/8/4K3 w - e6", White, 0, 20},
        FenCase{"4k3/8/8/8/3pP3/8/4P3/4K3 b - e3 0 1", Black, 0, 0},
        FenCase{"4k3/4p3/8/3Pp3/8/8/8/4K3 w - e6", White, 0, 0},
        FenCase{"4k3/8/8/8/3pP3/8/4N3/4K3 b - e3", Black, 0, 0},
        FenCase{"8/4k3/8/3Pp3/8/8/8/4K3 w - e6", White, 0, 0},
        FenCase{"4k3/8/8/8/3pP3/4n3/8/4K3 b - e3", Black, 0, 0},
        FenCase{"4k3/8/8/8/3p4/8/8/4K3 b - e3", Black, 0, 0}));

TEST_F(SetupTest, CountersDoNotChangeThePosition) {
    ASSERT_TRUE(SetupPosition(initialFen));
    const Position plain = position;
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    EXPECT_EQ(0, std::memcmp(&plain, &position, sizeof position));
}

TEST_F(SetupTest, EnPassantSquareIsNotHashed) {
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"));
    const HashKey withSquare = position.hashKey;
    const HashKey pawnsWithSquare = position.pawnKey;
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"));
    EXPECT_EQ(withSquare, position.hashKey);
    EXPECT_EQ(pawnsWithSquare, position.pawnKey);
}

TEST_F(SetupTest, NothingIsReadPastTheEndOfTheText) {
    // Whatever lies behind the NUL must not become an en-passant square or an operand.
    const char text[] = "r3k2r/8/8/8/8/8/8/R3K2R w Kq\0e3 bm Ke2;";
    ASSERT_TRUE(SetupPosition(text));
    EXPECT_EQ(position.castling, 0x011);
    EXPECT_EQ(position.epSquare, 0);
    EXPECT_EQ(position.epdBestMove, NoMove);

    // A very long tail is scanned to its end and no further.
    const std::string longTail = std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + std::string(100000, 'c');
    EXPECT_TRUE(SetupPosition(longTail.c_str()));
}

class RejectedFen : public SetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RejectedFen, ReturnsFalse) {
    EXPECT_FALSE(SetupPosition(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RejectedFen,
    ::testing::Values(
        "", "   ",
        // Characters outside the board alphabet, 0 and 9 included.
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        // The text ends before h1.
        "rnbqkbnr/pppppppp/8/8",
        // A rank of nine squares or of seven, a ninth rank, a rank run on without its '/'.
        "4k4/8/8/8/8/8/8/4K3 w - -", "3k4/8/8/8/8/8/8/4K2 w - -", "4k3/8/8/8/8/8/8/4K3/8 w - -",
        "4k3/88/8/8/8/8/4K3 w - -", "rnbqkbnrpppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        // A side letter other than w, W, b, B, or none.
        "4k3/8/8/8/8/8/8/4K3 x - -", "4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 -",
        // Anything but one king of each colour.
        "8/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/8 b - -",
        "4k3/8/8/8/8/8/8/3KK3 w - -", "3kk3/8/8/8/8/8/8/4K3 w - -",
        // The side to move could take the opponent's king (kings side by side included).
        "7k/8/6KQ/8/8/8/8/8 w - -", "8/8/8/8/8/6kq/8/7K b - -", "4k3/8/8/8/8/8/8/r3K3 b - -",
        "4k3/8/8/8/8/8/3p4/4K3 b - -", "8/8/8/8/8/8/4k3/4K3 w - -",
        // A pawn on the first or last rank, of either colour.
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k2p/8/8/8/8/8/8/4K3 w - -",
        "4k3/8/8/8/8/8/8/P3K3 w - -", "4k3/8/8/8/8/8/8/4K2p b - -"));

struct EpdCase {
    std::string text;
    Move best;
    Move avoid;
};
void PrintTo(const EpdCase& c, std::ostream* out) { *out << '"' << c.text.substr(0, 60) << '"'; }

class EpdOperand : public SetupTest, public ::testing::WithParamInterface<EpdCase> {};

TEST_P(EpdOperand, TakesTheFirstMoveOfBestOrAvoid) {
    const EpdCase& c = GetParam();
    ASSERT_TRUE(SetupPosition(c.text.c_str()));
    EXPECT_EQ(position.epdBestMove, c.best);
    EXPECT_EQ(position.epdAvoidMove, c.avoid);
    expectConsistent();
}

// A queen on a1 reaches d1 alone.
constexpr const char* QueenA1 = "4k3/8/8/8/8/8/8/Q3K3 w - -";
constexpr Move A1D1 = makeMoveCode(A1, D1);

INSTANTIATE_TEST_SUITE_P(
    Operands, EpdOperand,
    ::testing::Values(
        EpdCase{std::string(QueenA1) + " bm Qd1+; id \"WAC.001\";", A1D1, NoMove},
        EpdCase{std::string(QueenA1) + " am Qd1; id \"x\";", NoMove, A1D1},
        EpdCase{std::string(QueenA1) + " 0 1 bm Qd1 Qc1;", A1D1, NoMove},
        EpdCase{std::string(QueenA1) + "bm Qd1;", A1D1, NoMove},
        // The first "a" or "b" decides, here the one in the id.
        EpdCase{std::string(QueenA1) + " id \"bad\"; bm Qd1;", NoMove, NoMove},
        EpdCase{std::string(QueenA1) + " id \"a\"; am Qd1;", NoMove, NoMove},
        // The move needs a closing ";" or blank, within nine characters.
        EpdCase{std::string(QueenA1) + " bm Qd1", NoMove, NoMove},
        EpdCase{std::string(QueenA1) + " bm Qd1+!?!?!;", A1D1, NoMove},
        EpdCase{std::string(QueenA1) + " bm Qd1+!?!?!?;", NoMove, NoMove},
        EpdCase{std::string(QueenA1) + " bm " + std::string(100000, 'Q') + ";", NoMove, NoMove},
        EpdCase{std::string(QueenA1) + " bm", NoMove, NoMove},
        EpdCase{std::string(QueenA1) + " bm ", NoMove, NoMove},
        // The en-passant field is read before the scan starts, so its "b" is not an operand.
        EpdCase{"4k3/8/8/8/1P6/8/8/4K3 b - b3 bm Ke7;", makeMoveCode(E8, 12), NoMove}));

TEST_F(SetupTest, UnreadableOperandFailsAfterTheSetup) {
    // No queen reaches b3.
    ::testing::internal::CaptureStdout();
    bool result = SetupPosition("4k3/8/8/8/8/8/8/Q3K3 w - - bm Qb3; id \"x\";");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Warning cannot recognize move: Qb3\r\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(position.epdBestMove, NoMove);
    expectConsistent();

    ::testing::internal::CaptureStdout();
    result = SetupPosition("4k3/8/8/8/8/8/8/Q3K3 w - - am ;");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Warning cannot recognize move: \r\n");
    EXPECT_FALSE(result);
}

// The book is no business of the setup: it says nothing, and the table starts afresh.
TEST_F(SetupTest, SetupIsSilentAndStartsTheTablesGeneration) {
    ttGeneration = 7;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(SetupPosition(initialFen));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(ttGeneration, 1);
    expectConsistent();
}

class FenRoundTrip : public SetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FenRoundTrip, WriteFenGivesTheTextBack) {
    ASSERT_TRUE(SetupPosition(GetParam()));
    EXPECT_EQ(writeFen(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FenRoundTrip,
    ::testing::Values(initialFen, "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6",
                      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
                      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
                      "7k/8/8/8/8/8/8/K7 w - -", "r3k2r/8/8/8/8/8/8/6K1 b kq -",
                      "K6k/pppppppp/8/8/8/8/PPPPPPPP/8 w - -"));

TEST_F(SetupTest, WriteFenDropsCountersAndUnconfirmedRights) {
    ASSERT_TRUE(SetupPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 12 40"));
    EXPECT_EQ(writeFen(), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");

    // A colour whose castling is not yet confirmed shows none of its rights.
    position.castling |= WhiteUnconfirmed;
    position.gameCastling = position.castling;
    EXPECT_EQ(writeFen(), "r3k2r/8/8/8/8/8/8/R3K2R w kq -");
}

}  // namespace
