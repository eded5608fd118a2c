// The book in play: the real engine loads it at every new game and follows it without searching.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/types.h"
#include "support/engine_process.h"
#include "support/handshake.h"
#include "support/source_tree.h"

namespace {


std::string record(const std::vector<Move>& line) {
    std::string bytes(1, char(line.size()));
    for (const Move move : line) {
        bytes += char(move & 0xFF);
        bytes += char(move >> 8);
    }
    return bytes;
}

// 1. e4 e5 2. Nf3 Nc6
const std::string OneLineBook =
    "1\n" + record({makeMoveCode(52, 36), makeMoveCode(12, 28), makeMoveCode(62, 45), makeMoveCode(1, 18)});

TEST(BookProtocol, TheEngineFollowsTheLineAsWhiteWithoutSearching) {
    EngineDirectory dir;
    dir.writeFile("Drogun.book", OneLineBook);
    const EngineRun run = dir.run("xboard\nnew\ngo\ne7e5\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Features + "move e2e4\nmove g1f3\n");
    EXPECT_NE(run.log.find("-M: move(book): e2e4\n"), std::string::npos);
    EXPECT_NE(run.log.find("-M: move(book): g1f3\n"), std::string::npos);
    EXPECT_EQ(run.log.find("-E:"), std::string::npos) << "no search ran";
}

TEST(BookProtocol, TheEngineFollowsTheLineAsBlackAfterTheOpponentsMoves) {
    EngineDirectory dir;
    dir.writeFile("Drogun.book", OneLineBook);
    const EngineRun run = dir.run("xboard\nnew\ne2e4\ng1f3\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Features + "move e7e5\nmove b8c6\n");
    EXPECT_NE(run.log.find("-M: move(book): e7e5\n"), std::string::npos);
    EXPECT_NE(run.log.find("-M: move(book): b8c6\n"), std::string::npos);
    EXPECT_EQ(run.log.find("-E:"), std::string::npos) << "no search ran";
}

TEST(BookProtocol, TheShippedBookGivesTheFirstMovesOfAGame) {
    EngineDirectory dir;
    // data/ beside tests/, found from this source file.
    const std::filesystem::path shipped =
        SourceDir / "data" / "Drogun.book";
    std::filesystem::copy_file(shipped, dir.path() / "Drogun.book");
    for (const char* input : {"xboard\nnew\ngo\n", "xboard\nnew\ne2e4\n"}) {
        const EngineRun run = dir.run(input);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output.rfind(Features + "move ", 0), 0u) << run.output;
        EXPECT_NE(run.log.find("-M: move(book): "), std::string::npos) << input;
        EXPECT_EQ(run.output.find("BOOK ERROR"), std::string::npos);
    }
}

// The book holds only the initial position's lines: any other set-up position (Edit Position,
// a position file, analysis of one) is no occasion to open it, let alone to complain.
TEST(BookProtocol, SetboardOfAnotherPositionLeavesTheBookAlone) {
    EngineDirectory dir;
    // Opening a pipe without a writer would block the engine for good.
    ASSERT_EQ(mkfifo((dir.path() / "Drogun.book").c_str(), 0600), 0);
    const EngineRun run = dir.run(
        "xboard\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n"
        "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1\nanalyze\nexit\nquit\n", 20);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.output.find("BOOK ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.log.find("BOOK ERROR"), std::string::npos) << run.log;
}

TEST(BookProtocol, AMissingBookIsReportedAndNotCreated) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\nnew\nquit\n");
    EXPECT_EQ(run.output, Features + (BookError + "\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Drogun.book"));
}

}  // namespace
