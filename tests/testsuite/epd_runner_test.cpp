// The EPD runner in process: its console text, its count of correct searches and its
// statistics file, with small suites searched to a low depth.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "engine/search_thread.h"
#include "support/engine_process.h"
#include "support/stdout_capture.h"
#include "testsuite/epd_runner.h"

namespace {

// Mates in one, each found at the first iteration.
const std::string BackRankMate = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";
const std::string SolvedSuite = BackRankMate + " bm Ra8#; id \"1\";\n"
                                "r5k1/8/8/8/8/8/5PPP/6K1 b - - bm Ra1#;\n"
                                "k7/8/1K6/8/8/8/8/6Q1 w - - bm Qg8#;\n" +
                                BackRankMate + " am Ra7;\n";

// What "\b\b\b\b\b\b\b\b%6.2f%%]" prints for each percentage.
std::string steps(std::initializer_list<const char*> percentages) {
    std::string text;
    for (const char* percentage : percentages) text += std::string(8, '\b') + percentage + "%]";
    return text;
}

class EpdRunnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engineState = WaitingMove;
        CreateSignals();
        searchThread = StartSearchThread();
    }
    static void TearDownTestSuite() {
        StopEngine();
        engineState = Quitting;
        StartEngine(64);
        joinThread(searchThread);
    }

    // Runs the suite and returns its console text; the statistics go to `statistics`.
    std::string run(const std::string& suite, std::uint8_t depth, bool makeBestMove) {
        dir.writeFile("suite.epd", suite);
        StdoutCapture capture;
        RunEpdSuite(name().c_str(), depth, makeBestMove);
        const std::string text = capture.finish();
        statistics = dir.readFile("suite.epd.!!!");
        return text;
    }
    std::string name() const { return (dir.path() / "suite.epd").string(); }
    std::string summary(const char* correct) const {
        return "\r\n file: " + name() + "\tcorrect: " + correct + "\r\n";
    }

    EngineDirectory dir;
    std::string statistics;
};

TEST_F(EpdRunnerTest, ProgressOverwritesItselfAndTheSummaryCountsTheSolvedPositions) {
    EXPECT_EQ(run(SolvedSuite, 3, false),
              "Completed: [  0.00%]" + steps({" 25.00", " 50.00", " 75.00", "100.00"}) + summary("4 / 4"));
    EXPECT_EQ(engineState, Stopped);
}

TEST_F(EpdRunnerTest, MakeBestMoveModeShowsTheHalfSteps) {
    EXPECT_EQ(run(SolvedSuite, 3, true),
              "Completed: [  0.00%]" +
                  steps({" 12.00", " 25.00", " 37.00", " 50.00", " 62.00", " 75.00", " 87.00", "100.00"}) +
                  summary("4 / 4"));
    EXPECT_NE(statistics.find("MBM:\tYES\n"), std::string::npos);
}

TEST_F(EpdRunnerTest, BestAndAvoidedMovesDecideWhatIsCorrect) {
    const std::string suite = BackRankMate + " bm Ra8#;\n" +  // found
                              BackRankMate + " bm Ra2;\n" +   // not found
                              BackRankMate + " am Ra7;\n" +   // avoided
                              BackRankMate + " am Ra8;\n" +   // played
                              BackRankMate + "\n";            // nothing to judge
    const std::string text = run(suite, 3, false);
    EXPECT_EQ(text.substr(text.size() - summary("2 / 5").size()), summary("2 / 5"));
}

TEST_F(EpdRunnerTest, AnIllegalLineEndsTheRunWithStatisticsOverThePositionsBeforeIt) {
    const std::string suite = BackRankMate + " bm Ra8#;\n" + BackRankMate + " bm Ra8#;\n" +
                              "8/8/8/8/8/8/8/8 w - -\n" + BackRankMate + " bm Ra8#;\n";
    EXPECT_EQ(run(suite, 3, false), "Completed: [  0.00%]" + steps({" 25.00", " 50.00"}) +
                                        "\r\nIllegal Position: 2\r\n" + summary("2 / 4"));
    EXPECT_NE(statistics.find("\tPOS:\t2\t"), std::string::npos);
    EXPECT_NE(statistics.find("Correct:\t2 / 2\n"), std::string::npos);
}

TEST_F(EpdRunnerTest, TheStatisticsFileHoldsElevenLinesOfTotals) {
    run(SolvedSuite, 3, false);
    const std::regex layout(
        "File:\t(.*)\tPOS:\t4\tHT size:\t1048576\n"
        "\r\ntime\\[s\\]:\t\\d+\n"
        "Nodes:\t([1-9]\\d*)\n"
        "QNodes:\t\\d+\n"
        "HProbes:\t([1-9]\\d*)\n"
        "HHits:\t(\\d+)\t(\\S+)\n"
        "HCuts:\t\\d+\t\\S+\n"
        "HAB:\t\\d+\t\\S+\n"
        "Correct:\t4 / 4\n"
        "Depth:\t3\n"
        "MBM:\tNO\n");
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(statistics, fields, layout)) << statistics;
    EXPECT_EQ(fields[1], name());
    // The ratio is the stream's default form of the division.
    std::ostringstream ratio;
    ratio << std::stod(fields[4]) / std::stod(fields[3]);
    EXPECT_EQ(fields[5], ratio.str());

    // A second run counts from zero and overwrites the file.
    const unsigned long long firstNodes = std::stoull(fields[2].str());
    run(SolvedSuite, 3, false);
    std::smatch again;
    ASSERT_TRUE(std::regex_match(statistics, again, layout)) << statistics;
    EXPECT_LT(std::stoull(again[2].str()), 2 * firstNodes);
}

}  // namespace
