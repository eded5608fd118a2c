// Inputs the fuzz targets of this folder found faults with, kept as tests of the behaviour
// that fixed them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/consistency.h"
#include "board/position.h"
#include "book/game_setup.h"
#include "engine/xboard/command_loop.h"
#include "movegen/legal_moves.h"
#include "notation/setup.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "support/stdout_capture.h"

namespace {

struct EnPassantCase {
    const char* fen;
    int epSquare;  // what setup keeps; 0 for none
};

class FuzzEnPassant : public ::testing::TestWithParam<EnPassantCase> {};

// An en-passant square that no double step can have left behind would let the generators
// capture "en passant" a man that is not the pawn that stepped, leaving the sets at odds
// with the board. Such a square is read as none, and every legal move keeps the position whole.
TEST_P(FuzzEnPassant, OnlyASquareADoubleStepLeftIsKept) {
    const EnPassantCase& c = GetParam();
    ASSERT_TRUE(SetupPosition(c.fen));
    EXPECT_EQ(position.epSquare, c.epSquare);
    Move moves[MoveListCapacity];
    legalMoves(moves);
    const char* fault = findInconsistency();
    EXPECT_EQ(fault, nullptr) << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Squares, FuzzEnPassant,
    ::testing::Values(
        // The fuzzer's input: the square of White's own third rank with White to move.
        EnPassantCase{"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f3 0", 0},
        EnPassantCase{"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0", 21},
        EnPassantCase{"4k3/8/8/8/4pP2/8/8/4K3 b - f3", 45},
        EnPassantCase{"4k3/8/8/8/4pP2/8/8/4K3 b - f6", 0},
        // No pawn of the opponent beyond it, a man on it, or a king on it.
        EnPassantCase{"4k3/8/8/3pP3/8/8/8/4K3 w - f6", 0},
        EnPassantCase{"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 0},
        EnPassantCase{"8/8/3k4/3p4/8/8/8/4K3 w - d6", 0}));

}  // namespace

namespace {

// A board rejected halfway (a second king, a rank too long, no side to move) had both kings
// placed but no sets derived, and counted as playable: "go" would have searched a position
// whose sets disagree with its board.
TEST(FuzzRejectedBoard, LeavesNoPlayablePosition) {
    const char* const texts[] = {
        "8/8/8/8//Np3P2K6k b - -",        // the fuzzer's input: the board runs on past h1
        "4k3/8/8/8/8/8/8/4K3 x - -",      // no side to move
        "4k3/8/8/8/8/8/8/4K3",            // nothing after the board
        "4k2k/8/8/8/8/8/8/4K3 w - -",     // a second king
    };
    for (const char* text : texts) {
        ASSERT_TRUE(SetupPosition(initialFen));
        EXPECT_FALSE(SetupPosition(text)) << text;
        EXPECT_FALSE(positionIsPlayable()) << text;
        EXPECT_EQ(firstLegalMove(), NoMove) << text;
    }
}

}  // namespace

namespace {

// The command loop's own minimum: a handshake word, then a move in force mode, which leaves an
// en-passant square for Black, and "white" with "go", which asked White to play on it. White's
// pawn then took "en passant" on e3 and removed its own pawn from e4, and the sets no longer
// matched the board.
TEST(FuzzSideCommands, DropTheEnPassantSquareOfTheOtherSide) {
    // The last two stop right after "white" and "black": the ply stack's key of the position
    // must lose the square's key with the table's, or the repetition test misses the position.
    const std::string inputs[] = {"n\ne2e4\nwhite\ngo\n",
                                  "n\nforce\nsetboard 4k3/8/8/8/4p3/8/3P1P2/4K3 w - -\nd2d4\nwhite\ngo\n",
                                  "n\nforce\ne2e4\nwhite\nquit\n", "n\nforce\ne2e4\nd7d5\nblack\nquit\n"};
    const std::uint8_t depthLimit = searchDepthLimit;
    searchDepthLimit = 2;
    for (const std::string& text : inputs) {
        std::istringstream input(text);
        StdoutCapture capture;
        RunCommands(input);
        capture.finish();
        const char* fault = findInconsistency();
        EXPECT_EQ(fault, nullptr) << fault << " after " << text;
        EXPECT_EQ(currentPly->key, position.hashKey) << text;
    }
    searchDepthLimit = depthLimit;
}

}  // namespace

namespace {

// A board with more material than a byte holds (no game reaches one: 206 units at most) is
// accepted by setup like any other; the material count wraps as make and unmake keep it, and
// the position stays whole through its moves.
TEST(FuzzMaterial, ACountPastAByteWrapsAlike) {
    // The fuzzer found it with a rank run on with queens, which setup now refuses (every rank
    // holds eight squares); 29 queens on proper ranks are still a board setup accepts.
    EXPECT_FALSE(SetupPosition("r3kp2P3/2N2Q1p/PPPBBPPP/R3KQQQQQQQQQQQQQQQQQQQQQQQQQQQ2RPBBPPP/\xe8\xd2"));
    const char* const texts[] = {
        "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQP2/8/8/p7/k6K b - -",  // 29 queens and two pawns
    };
    for (const char* text : texts) {
        ASSERT_TRUE(SetupPosition(text)) << text;
        const char* fault = findInconsistency();
        EXPECT_EQ(fault, nullptr) << text << ": " << fault;
        Move moves[MoveListCapacity];
        legalMoves(moves);
        fault = findInconsistency();
        EXPECT_EQ(fault, nullptr) << text << ": " << fault;
    }
}

}  // namespace
