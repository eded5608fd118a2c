/*
 * Damages the global position one field at a time and expects findInconsistency to report each
 * fault, then makes key changes it has to tolerate and expects null.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/consistency.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "book/game_setup.h"
#include "notation/setup.h"

namespace {

// The check must notice a fault in any one of the fields it recomputes.
TEST(Consistency, NoticesEachKindOfCorruption) {
    const std::function<void()> faults[] = {
        [] { position.pieceSet[WhiteKnight] ^= bitOf(A8 + 20); },
        [] { position.board[36] = WhiteQueen; },
        [] { position.colourSet[Black] ^= bitOf(40); },
        [] { position.occupied ^= bitOf(40); },
        [] { position.occupiedR90 ^= 1; },
        [] { position.occupiedA1H8 ^= 1; },
        [] { position.occupiedA8H1 ^= 1; },
        [] { position.material += 1; },
        [] { position.hashKey ^= zobristKeys[WhitePawn][40]; },
        [] { position.pawnKey ^= zobristKeys[WhitePawn][40]; },
        [] { position.kingSquare[White] = NoKingSquare; },
    };
    for (const auto& fault : faults) {
        // A fresh setup each round undoes the previous fault, and the null result before the fault
        // shows that the fault alone causes the report.
        ASSERT_TRUE(SetupPosition(initialFen));
        ASSERT_EQ(findInconsistency(), nullptr);
        fault();
        EXPECT_NE(findInconsistency(), nullptr);
    }
}

TEST(Consistency, AllowsRemovedRightsAndTheSetupsEnPassantKey) {
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"));
    // Toggles three keys of row 0 in hashKey but only the one for square 44 in pawnKey; neither
    // difference may count as a fault.
    position.hashKey ^= zobristKeys[0][G1] ^ zobristKeys[0][C8] ^ zobristKeys[0][44];
    position.pawnKey ^= zobristKeys[0][44];
    EXPECT_EQ(findInconsistency(), nullptr);
}

}  // namespace
