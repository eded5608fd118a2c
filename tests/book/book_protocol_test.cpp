// The book in play: the real engine loads it at every new game and follows it without searching.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/engine_process.h"

namespace {

const std::string Features = "\nfeature done=0\nfeature setboard=1\nfeature done=1\n";
const std::string BookError = "tellusererror BOOK ERROR!\n";

TEST(BookProtocol, SetboardOfAnotherPositionReportsTheBookErrorWithoutOpeningTheFile) {
    EngineDirectory dir;
    // Opening a pipe without a writer would block the engine for good.
    ASSERT_EQ(mkfifo((dir.path() / "Drogun.book").c_str(), 0600), 0);
    const EngineRun run =
        dir.run("xboard\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\nquit\n", 20);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.output, Features + BookError);
    EXPECT_NE(run.log.find("-\ttellusererror BOOK ERROR!\n"), std::string::npos);
}

TEST(BookProtocol, AMissingBookIsReportedAndNotCreated) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\nnew\nquit\n");
    EXPECT_EQ(run.output, Features + BookError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Drogun.book"));
}

}  // namespace
