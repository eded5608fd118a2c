// The thinking lines a UCI GUI gets.
#include <gtest/gtest.h>

#include "engine/uci/uci_info.h"

namespace {

TEST(UciInfo, ScoresInCentipawnsOrMateInMoves) {
    const std::pair<int, const char*> cases[] = {
        {35, "cp 35"},       {-120, "cp -120"},    {0, "cp 0"},
        {8099, "mate 1"},    {8097, "mate 2"},      {8096, "mate 2"},   {8095, "mate 3"},
        {-8098, "mate -1"},  {-8096, "mate -2"},    {-8095, "mate -2"},
        // The deepest search cannot see a mate farther away.
        {8000, "cp 8000"},
    };
    for (const auto& [score, text] : cases) EXPECT_EQ(UciScore(score), text) << score;
}

TEST(UciInfo, LineCarriesDepthScoreTimeNodesSpeedAndPv) {
    EXPECT_EQ(UciInfoLine(5, 21, 150000, 300, "d2d4 d7d5 NOE "),
              "info depth 5 score cp 21 time 300 nodes 150000 nps 500000 pv d2d4 d7d5");
    EXPECT_EQ(UciInfoLine(2, -8098, 40, 0, "# "), "info depth 2 score mate -1 time 0 nodes 40 nps 0");
}

}  // namespace
