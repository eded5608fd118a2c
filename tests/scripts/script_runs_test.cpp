// The long-running scripts, each run for real on a tiny input, so that a file moved or a
// constant changed in the source breaks a test instead of the next person who runs them: the
// self-play soak (scripts/soak.sh and its referee) and the speed report (scripts/speed.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "support/engine_process.h"
#include "support/programs.h"

namespace fs = std::filesystem;

namespace {

const fs::path SourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();

struct ScriptRun {
    int status = -1;
    std::string output;
};

// Runs a shell command line in dir, with standard output and error kept together.
ScriptRun runIn(const EngineDirectory& dir, const std::string& command) {
    const fs::path output = dir.path() / "script.out";
    const std::string line =
        "cd " + quoted(dir.path()) + " && (" + command + ") > " + quoted(output) + " 2>&1";
    ScriptRun run;
    const int status = std::system(line.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = readText(output);
    return run;
}

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Two short games and a short long game between two engines, every move checked by the
// referee, with the stack sizes read from the engine's headers where they are today.
TEST(SoakScript, PlaysShortGamesUnderTheReferee) {
    if (!haveCommand("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
    EngineDirectory dir;
    const ScriptRun run = runIn(
        dir, "GAMES=2 CLOCK=5 MAX_PLIES=12 LONG_PLIES=30 ENGINE=" + quoted(DROGUN_BINARY) +
                 " LONG_ENGINE=" + quoted(DROGUN_BINARY) + " sh " +
                 quoted(SourceDir / "scripts/soak.sh"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* piece : {"long game: 30 plies", "games played: 2 of 2", "illegal moves: 0",
                              "crashes: 0", "hangs: 0", "exit codes after quit: [0, 0]"})
        EXPECT_NE(run.output.find(piece), std::string::npos) << piece << "\n" << run.output;
    // The sizes are numbers read from the source, whatever they are.
    EXPECT_NE(run.output.find("stack model: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("stack model: 0 "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Traceback"), std::string::npos) << run.output;
}

// The referee finds each size by its name in whichever header defines it, following one
// constant to another and through sums; a name it cannot find is an error, not a guess.
TEST(SoakScript, RefereeReadsTheStackSizesThroughOtherConstants) {
    if (!haveCommand("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
    EngineDirectory dir;
    fs::create_directories(dir.path() / "src/one");
    fs::create_directories(dir.path() / "src/two");
    dir.writeFile("src/one/records.h",
                  "inline constexpr int RecordCount = 72;\n"
                  "inline constexpr int PlyStackCount = 1000 + 24;\n");
    dir.writeFile("src/two/history.h",
                  "inline constexpr int SearchPlyCount = RecordCount;\n"
                  "inline constexpr std::ptrdiff_t SearchStackRoom = SearchPlyCount + 8;\n"
                  "inline constexpr int FarthestLookBack = 100;\n");
    // A fake engine that never starts: only the sizes are wanted here.
    const std::string referee = "python3 " + quoted(SourceDir / "scripts/soak-referee.py") +
                                " /bin/false --games 0 --long-plies 0 --timeout 5 --source src";
    const ScriptRun run = runIn(dir, referee);
    EXPECT_NE(run.output.find("stack model: 1024 records, search room 80, look back 100"),
              std::string::npos)
        << run.output;

    dir.writeFile("src/two/history.h", "inline constexpr int FarthestLookBack = 100;\n");
    const ScriptRun missing = runIn(dir, referee);
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("no definition of SearchStackRoom"), std::string::npos)
        << missing.output;
}

// An engine that answers every "go" with a move no piece can make: the referee names the
// move and the position and fails the run.
TEST(SoakScript, RefereeCatchesAnIllegalMove) {
    if (!haveCommand("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
    EngineDirectory dir;
    dir.writeFile("fake-engine",
                  "#!/bin/sh\n"
                  "while read -r line; do\n"
                  "  case \"$line\" in\n"
                  "    protover*) echo 'feature done=1' ;;\n"
                  "    go) echo 'move e2e5' ;;\n"
                  "    quit) exit 0 ;;\n"
                  "  esac\n"
                  "done\n");
    fs::permissions(dir.path() / "fake-engine", fs::perms::owner_all);
    const ScriptRun run =
        runIn(dir, "python3 " + quoted(SourceDir / "scripts/soak-referee.py") + " " +
                       quoted(dir.path() / "fake-engine") +
                       " --games 1 --long-plies 4 --timeout 10 --search-room 80 --look-back 100");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("illegal moves: 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("played e2e5 at ply 0 in rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/"
                              "RNBQKBNR w KQkq -"),
              std::string::npos)
        << run.output;
}

// One position, one second, one round, Drogun alone and shallow: the report and its chart are
// written where they are asked for, from the binaries of this build as they are.
TEST(SpeedScript, RunsOnOnePosition) {
    for (const char* tool : {"python3", "gnuplot", "taskset", "git"})
        if (!haveCommand(tool))
            GTEST_SKIP() << tool << " is missing: the speed report cannot run (Debian: "
                         << (std::string(tool) == "gnuplot" ? "gnuplot-nox" : tool) << ")";
    EngineDirectory dir;
    const ScriptRun run = runIn(
        dir, "ENGINES= PERFT_PEERS= PERFT_DEPTH=3 DEPTHS=2 SPEED_BUILT=1 BUILD_DIR=" +
                 quoted(DROGUN_BINARY_DIR) + " SPEED_OUT=" + quoted(dir.path() / "speed.md") +
                 " SPEED_PNG=" + quoted(dir.path() / "speed.png") + " bash " +
                 quoted(SourceDir / "scripts/speed.sh") + " 1 1 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string report = readText(dir.path() / "speed.md");
    EXPECT_NE(report.find("1 positions of `data/bench.epd`"), std::string::npos) << report;
    // Drogun's own rate and perft rate are numbers, not "n/a".
    EXPECT_NE(report.find("| Drogun (depth 8, drogun-bench) | "), std::string::npos) << report;
    EXPECT_EQ(report.find("| Drogun (depth 8, drogun-bench) | n/a"), std::string::npos) << report;
    EXPECT_EQ(report.find("| drogun | n/a"), std::string::npos) << report;
    EXPECT_NE(report.find("| all | "), std::string::npos) << report;
    const std::string png = readText(dir.path() / "speed.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}
