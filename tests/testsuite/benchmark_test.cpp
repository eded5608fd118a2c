// "benchmark" end to end: the real engine searching the positions of ben.epd.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "board/position.h"
#include "book/game_setup.h"
#include "movegen/legal_moves.h"
#include "notation/setup.h"
#include "search/search_plies.h"
#include "support/engine_process.h"
#include "support/handshake.h"
#include "support/source_tree.h"
#include "testsuite/epd_runner.h"

namespace {


// The shipped suite, found from this source file: data/ beside tests/.
const std::filesystem::path shippedBenEpd =
    SourceDir / "data" / "ben.epd";

TEST(Benchmark, AMissingOrEmptyFileCannotBeLoaded) {
    // The first pass leaves the file out, the second writes it with no content; both must end in
    // the same message.
    for (const bool present : {false, true}) {
        EngineDirectory dir;
        if (present) dir.writeFile("ben.epd", "");
        const EngineRun run = dir.run("xboard\nbenchmark\nquit\n");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, Features + "Cannot Load epd file!\r\n");
        // The engine must neither create the missing file nor remove the empty one.
        EXPECT_EQ(std::filesystem::exists(dir.path() / "ben.epd"), present);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "ben.epd.!!!"));
    }
}

TEST(Benchmark, SearchesEveryPositionOfBenEpdTwiceToDepthNine) {
    EngineDirectory dir;
    const std::string backRankMate = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";
    // Three records name the move to find and the fourth one to avoid, which is correct when the
    // engine plays anything but Ra7. The last has no line end and must still count as a position.
    dir.writeFile("ben.epd", backRankMate + " bm Ra8#;\n" +
                                 "r5k1/8/8/8/8/8/5PPP/6K1 b - - bm Ra1#;\n" +
                                 "k7/8/1K6/8/8/8/8/6Q1 w - - bm Qg8#;\n" + backRankMate + " am Ra7;");
    const EngineRun run = dir.run("xboard\nbenchmark\nquit\n", 300);
    EXPECT_EQ(run.exitStatus, 0);
    std::string progress;
    // Four positions searched twice make eight steps of 12.5 percent, shown cut to whole numbers:
    // three steps are 37.5 and print as 37.00.
    for (const char* step : {" 12.00", " 25.00", " 37.00", " 50.00", " 62.00", " 75.00", " 87.00", "100.00"})
        progress += std::string(8, '\b') + step + "%]";
    EXPECT_EQ(run.output, Features + "Completed: [  0.00%]" + progress +
                              "\r\n file: ben.epd\tcorrect: 4 / 4\r\n");
    const std::string statistics = dir.readFile("ben.epd.!!!");
    // rfind from position 0 matches only at the very start. The time that follows differs from run
    // to run, so the text is checked up to it and again from the "Correct" line.
    EXPECT_EQ(statistics.rfind("File:\tben.epd\tPOS:\t4\tHT size:\t1048576\n\r\ntime[s]:\t", 0), 0u);
    EXPECT_NE(statistics.find("\nCorrect:\t4 / 4\nDepth:\t9\nMBM:\tYES\n"), std::string::npos);
}

TEST(ShippedBenEpd, HoldsThirtyPositionsEachWithALegalBestMove) {
    ASSERT_TRUE(OpenEpdFile(shippedBenEpd.c_str())) << shippedBenEpd;
    EXPECT_EQ(epdLineCount, 30u);
    // The count is copied before the first read, so the number of passes does not hang on the
    // global during the loop.
    for (std::uint32_t i = 0, count = epdLineCount; i < count; ++i) {
        // Puts the cursor back on the first ply, so each position is set up there and not where
        // the previous one left it.
        plyCursor = searchPlies;
        const std::string line = ReadEpdLine();
        ASSERT_TRUE(SetupPosition(line.c_str())) << line;
        // The setup fills in epdBestMove from the line, and legality is judged in that same
        // position, so this has to follow SetupPosition.
        EXPECT_TRUE(isLegalMove(position.epdBestMove)) << line;
    }
    CloseEpdFile();
}

// The whole shipped benchmark takes minutes: run it by name with
// --gtest_also_run_disabled_tests --gtest_filter='Benchmark.DISABLED_*'.
TEST(Benchmark, DISABLED_TheShippedSuiteCompletes) {
    EngineDirectory dir;
    std::filesystem::copy_file(shippedBenEpd, dir.path() / "ben.epd");
    const EngineRun run = dir.run("xboard\nbenchmark\nquit\n", 1800);
    EXPECT_EQ(run.exitStatus, 0);
    const std::size_t summary = run.output.find("\r\n file: ben.epd\tcorrect: ");
    ASSERT_NE(summary, std::string::npos) << run.output;
    // The last seven characters hold the total and the line end; how many were solved is left
    // open.
    EXPECT_EQ(run.output.substr(run.output.size() - 7), " / 30\r\n");
    // Adding 3 skips the line end and the space, so the printed summary starts at "file:".
    std::printf("%s\n%s", run.output.substr(summary + 3).c_str(), dir.readFile("ben.epd.!!!").c_str());
}

}  // namespace
