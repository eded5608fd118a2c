// The thinking lines a UCI GUI gets.
#include <gtest/gtest.h>

#include "board/types.h"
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
    // d2d4 d7d5 (a8 is square 0, h1 63).
    IterationReport report;
    report.depth = 5;
    report.score = 21;
    report.nodes = 150000;
    report.milliseconds = 300;
    report.pv = {makeMoveCode(51, 35), makeMoveCode(11, 27)};
    EXPECT_EQ(UciInfoLine(report), "info depth 5 score cp 21 time 300 nodes 150000 nps 500000 pv d2d4 d7d5");
    // A mated root has no line.
    IterationReport mated;
    mated.depth = 2;
    mated.score = -8098;
    mated.nodes = 40;
    EXPECT_EQ(UciInfoLine(mated), "info depth 2 score mate -1 time 0 nodes 40 nps 0");
}

// What a search reached and the table's fill come after the speed, where they leave the fields
// before them as tools read them; a report that knows neither (the table's verdict, a book
// line) leaves them out.
TEST(UciInfo, SelectiveDepthAndHashfullWhereKnown) {
    IterationReport report;
    report.depth = 7;
    report.score = -3;
    report.nodes = 2000;
    report.milliseconds = 1000;
    report.line = 2;
    report.selectiveDepth = 15;
    report.hashfull = 0;
    report.pv = {makeMoveCode(51, 35)};
    EXPECT_EQ(UciInfoLine(report),
              "info depth 7 multipv 2 score cp -3 time 1000 nodes 2000 nps 2000 seldepth 15 hashfull 0 pv d2d4");
    report.selectiveDepth = 0;
    report.hashfull = 1000;
    EXPECT_EQ(UciInfoLine(report),
              "info depth 7 multipv 2 score cp -3 time 1000 nodes 2000 nps 2000 hashfull 1000 pv d2d4");
}

TEST(UciInfo, CurrentMoveLine) {
    // g8f6: square 6 to 21.
    const RootMoveReport report{1, 12, makeMoveCode(6, 21), 3};
    EXPECT_EQ(UciCurrentMoveLine(report), "info depth 12 currmove g8f6 currmovenumber 3");
}

}  // namespace
