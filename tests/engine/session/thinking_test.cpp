// The thinking text both doors share: scores as xboard reads them.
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

}  // namespace
