// The EPD runner in process: its console text, its count of correct searches and its
// statistics file, with small suites searched to a low depth.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "search/search_thread.h"
#include "support/engine_process.h"
#include "support/stdout_capture.h"
#include "testsuite/epd_runner.h"

namespace {

// Mates in one, each found at the first iteration.
const std::string BackRankMate = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";
// Mates for both colours, then the first position again with a move to avoid: the search plays
// Ra8, not Ra7, so a run that finds every mate scores 4 / 4.
const std::string SolvedSuite = BackRankMate + " bm Ra8#; id \"1\";\n"
                                "r5k1/8/8/8/8/8/5PPP/6K1 b - - bm Ra1#;\n"
                                "k7/8/1K6/8/8/8/8/6Q1 w - - bm Qg8#;\n" +
                                BackRankMate + " am Ra7;\n";

// What "\b\b\b\b\b\b\b\b%6.2f%%]" prints for each percentage.
std::string steps(std::initializer_list<const char*> percentages) {
    // Eight backspaces take back the six characters of the number and the two of "%]", so each
    // step prints over the one before.
    std::string text;
    for (const char* percentage : percentages) text += std::string(8, '\b') + percentage + "%]";
    return text;
}

// One search thread serves all tests of the suite, while each test gets its own folder and
// statistics text.
class EpdRunnerTest : public ::testing::Test {
protected:
    // The state and the signals are in place before the search thread starts.
    static void SetUpTestSuite() {
        engineState = WaitingMove;
        CreateSignals();
        searchThread = StartSearchThread();
    }
    static void TearDownTestSuite() {
        endSearchThread();
    }

    // Runs the suite and returns its console text; the statistics go to `statistics`.
    std::string run(const std::string& suite, std::uint8_t depth, bool makeBestMove) {
        dir.writeFile("suite.epd", suite);
        // Only the runner's own output falls between the start of the capture and finish().
        StdoutCapture capture;
        RunEpdSuite(name().c_str(), depth, makeBestMove);
        const std::string text = capture.finish();
        statistics = dir.readFile("suite.epd.!!!");
        return text;
    }
    std::string name() const { return (dir.path() / "suite.epd").string(); }
    // The runner prints the file name as it was passed, here the full path.
    std::string summary(const char* correct) const {
        return "\r\n file: " + name() + "\tcorrect: " + correct + "\r\n";
    }

    EngineDirectory dir;
    std::string statistics;
};

TEST_F(EpdRunnerTest, ProgressOverwritesItselfAndTheSummaryCountsTheSolvedPositions) {
    EXPECT_EQ(run(SolvedSuite, 3, false),
              "Completed: [  0.00%]" + steps({" 25.00", " 50.00", " 75.00", "100.00"}) + summary("4 / 4"));
    // SetUpTestSuite sets WaitingMove only once, so a later test starts with the state the
    // previous run left.
    EXPECT_EQ(engineState, Stopped);
}

// Each position now takes two steps, so four positions give eight; 1 of 8 is 12.5 percent and
// shows as 12.00.
TEST_F(EpdRunnerTest, MakeBestMoveModeShowsTheHalfSteps) {
    EXPECT_EQ(run(SolvedSuite, 3, true),
              "Completed: [  0.00%]" +
                  steps({" 12.00", " 25.00", " 37.00", " 50.00", " 62.00", " 75.00", " 87.00", "100.00"}) +
                  summary("4 / 4"));
    EXPECT_NE(statistics.find("MBM:\tYES\n"), std::string::npos);
}

// A bm line is correct when that move is played, an am line when another one is. A line with
// neither is never correct but still counts in the total, hence 2 of 5.
TEST_F(EpdRunnerTest, BestAndAvoidedMovesDecideWhatIsCorrect) {
    const std::string suite = BackRankMate + " bm Ra8#;\n" +  // found
                              BackRankMate + " bm Ra2;\n" +   // not found
                              BackRankMate + " am Ra7;\n" +   // avoided
                              BackRankMate + " am Ra8;\n" +   // played
                              BackRankMate + "\n";            // nothing to judge
    const std::string text = run(suite, 3, false);
    EXPECT_EQ(text.substr(text.size() - summary("2 / 5").size()), summary("2 / 5"));
}

// The reported index counts from zero, so 2 is the third line. Percentages and console summary
// still divide by all four lines of the file, but the statistics divide by the two positions
// searched.
TEST_F(EpdRunnerTest, AnIllegalLineEndsTheRunWithStatisticsOverThePositionsBeforeIt) {
    const std::string suite = BackRankMate + " bm Ra8#;\n" + BackRankMate + " bm Ra8#;\n" +
                              "8/8/8/8/8/8/8/8 w - -\n" + BackRankMate + " bm Ra8#;\n";
    EXPECT_EQ(run(suite, 3, false), "Completed: [  0.00%]" + steps({" 25.00", " 50.00"}) +
                                        "\r\nIllegal Position: 2\r\n" + summary("2 / 4"));
    EXPECT_NE(statistics.find("\tPOS:\t2\t"), std::string::npos);
    EXPECT_NE(statistics.find("Correct:\t2 / 2\n"), std::string::npos);
}

// Walks a text that must follow a layout of fixed pieces and numbers.
struct LayoutReader {
    // A reference, so the text must outlive the reader and stay unchanged while it is read.
    const std::string& text;
    std::size_t at = 0;
    // Once false it stays false and `at` no longer moves, so one check after the last piece covers
    // the whole walk.
    bool ok = true;

    void fixed(const std::string& piece) {
        // `at` moves only over text already matched, so it never passes the end, where compare
        // would throw.
        ok = ok && text.compare(at, piece.size(), piece) == 0;
        if (ok) at += piece.size();
    }
    // Up to the next tab or line end.
    std::string field() {
        // An empty field or one without a terminator fails. The terminator is not consumed:
        // reading "12\t" gives "12" and leaves the tab for the next fixed().
        const std::size_t end = text.find_first_of("\t\n", at);
        ok = ok && end != std::string::npos && end > at;
        if (!ok) return "";
        const std::string value = text.substr(at, end - at);
        at = end;
        return value;
    }
    unsigned long long number() {
        const std::string value = field();
        // Checking for digits first keeps stoull from throwing on other text; a failed read gives
        // 0.
        ok = ok && value.find_first_not_of("0123456789") == std::string::npos;
        return ok ? std::stoull(value) : 0;
    }
};

TEST_F(EpdRunnerTest, TheStatisticsFileHoldsElevenLinesOfTotals) {
    // Counters carried over from the first run would bring an equally large second run to twice
    // this value.
    unsigned long long firstNodes = 0;
    for (int runs = 1; runs <= 2; ++runs) {
        run(SolvedSuite, 3, false);
        LayoutReader file{statistics};
        file.fixed("File:\t" + name() + "\tPOS:\t4\tHT size:\t1048576\n");
        file.fixed("\r\ntime[s]:\t");
        file.number();
        file.fixed("\nNodes:\t");
        const unsigned long long nodes = file.number();
        file.fixed("\nQNodes:\t");
        file.number();
        file.fixed("\nHProbes:\t");
        const unsigned long long probes = file.number();
        for (int i = 0; i < 3; ++i) {
            file.fixed(i == 0 ? "\nHHits:\t" : i == 1 ? "\nHCuts:\t" : "\nHAB:\t");
            const unsigned long long count = file.number();
            file.fixed("\t");
            // The stream's default form of the division.
            std::ostringstream ratio;
            // Converting to double avoids integer division; 1 of 3 prints as 0.333333.
            ratio << double(count) / double(probes);
            EXPECT_EQ(file.field(), ratio.str()) << i;
        }
        file.fixed("\nCorrect:\t4 / 4\nDepth:\t3\nMBM:\tNO\n");
        // Reaching the exact end rules out trailing text, and the assertion stops the test before
        // numbers from a failed read are compared.
        ASSERT_TRUE(file.ok && file.at == statistics.size()) << statistics;
        EXPECT_GT(nodes, 0u);
        EXPECT_GT(probes, 0u);
        // The second run counts from zero and overwrites the file.
        if (runs == 1) firstNodes = nodes;
        else EXPECT_LT(nodes, 2 * firstNodes);
    }
}

}  // namespace
