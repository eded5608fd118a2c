// The thinking text both doors share: scores as xboard reads them and the PV's moves.
#include "engine/session/thinking.h"

#include <gtest/gtest.h>

namespace {

TEST(ThinkingText, ScoresAsXboardReadsThem) {
    struct ScoreCase {
        int search;
        int thinking;
    };
    // A mate at distance d plies scores 8100 - d: mate in (d + 1) / 2 moves.
    const ScoreCase scores[] = {{0, 0},           {35, 35},           {-412, -412},
                                {8099, 100001},   {8097, 100002},     {8100 - 9, 100005},
                                {-8098, -100001}, {-8100 + 4, -100002}, {-8100, -100000}};
    for (const ScoreCase& c : scores) EXPECT_EQ(ThinkingScore(c.search), c.thinking) << c.search;
}

TEST(ThinkingText, PrincipalVariationHoldsOnlyMoves) {
    struct PvCase {
        const char* pv;
        const char* moves;
    };
    const PvCase pvs[] = {
        {"e2e4 e7e5 g1f3 ", "e2e4 e7e5 g1f3"},
        {"d7d8q a1a8 NOE ", "d7d8q a1a8"},
        {"a1a8 # ", "a1a8"},
        {"h7h8 1/2 - 1/2 (stalemate)", "h7h8"},
        {"a7a8k a1a2 ", ""},  // no such promotion: not a move
        {"NOE ", ""},
        {"", ""},
    };
    for (const PvCase& c : pvs) EXPECT_EQ(PvMoves(c.pv), c.moves) << c.pv;
}

}  // namespace
