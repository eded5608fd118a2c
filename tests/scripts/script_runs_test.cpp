// The long-running scripts, each run for real on a tiny input, so that a file moved or a
// constant changed in the source breaks a test instead of the next person who runs them: the
// self-play soak (scripts/dev/soak.sh and its referee), the speed report
// (scripts/dev/speed.sh) and the facts the review's marks are held against
// (scripts/dev/stockfish_facts.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/source_tree.h"

namespace fs = std::filesystem;

namespace {

// A shell command line run in dir, with standard output and error kept together.
ScriptRun runTogether(const EngineDirectory& dir, const std::string& command) {
    return runIn(dir, command, ErrorStream::WithOutput);
}

}  // namespace

// Two short games and a short long game between two engines, every move checked by the
// referee, with the stack sizes read from the engine's headers where they are today. The long
// game runs past the first third occurrences, which the engines claim and are told to play on.
TEST(SoakScript, PlaysShortGamesUnderTheReferee) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
    EngineDirectory dir;
    const ScriptRun run = runTogether(
        dir, "GAMES=2 CLOCK=5 MAX_PLIES=12 LONG_PLIES=150 ENGINE=" + quoted(DROGUN_BINARY) +
                 " LONG_ENGINE=" + quoted(DROGUN_BINARY) + " sh " +
                 quoted(SourceDir / "scripts/dev/soak.sh"));
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* piece : {"long game: 150 plies, ply limit", "games played: 2 of 2", "illegal moves: 0",
                              "crashes: 0", "hangs: 0", "exit codes after quit: [0, 0]"})
        EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\n" << run.out;
    // The sizes are numbers read from the source, whatever they are.
    EXPECT_NE(run.out.find("stack model: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("stack model: 0 "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" 0 draw claims played on"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Traceback"), std::string::npos) << run.out;
}

// The referee finds each size by its name in whichever header defines it, following one
// constant to another and through sums; a name it cannot find is an error, not a guess.
TEST(SoakScript, RefereeReadsTheStackSizesThroughOtherConstants) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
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
    const std::string referee = "python3 " + quoted(SourceDir / "scripts/dev/soak_referee.py") +
                                " /bin/false --games 0 --long-plies 0 --timeout 5 --source src";
    const ScriptRun run = runTogether(dir, referee);
    EXPECT_NE(run.out.find("stack model: 1024 records, search room 80, look back 100"),
              std::string::npos)
        << run.out;

    dir.writeFile("src/two/history.h", "inline constexpr int FarthestLookBack = 100;\n");
    const ScriptRun missing = runTogether(dir, referee);
    EXPECT_EQ(missing.status, 2) << missing.out;
    EXPECT_NE(missing.out.find("no definition of SearchStackRoom"), std::string::npos)
        << missing.out;
}

// An engine that answers every "go" with a move no piece can make: the referee names the
// move and the position and fails the run.
TEST(SoakScript, RefereeCatchesAnIllegalMove) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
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
        runTogether(dir, "python3 " + quoted(SourceDir / "scripts/dev/soak_referee.py") + " " +
                       quoted(dir.path() / "fake-engine") +
                       " --games 1 --long-plies 4 --timeout 10 --search-room 80 --look-back 100");
    EXPECT_EQ(run.status, 1) << run.out;
    // Once in the long game, once in the game from the start position.
    EXPECT_NE(run.out.find("illegal moves: 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("played e2e5 at ply 0 in rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/"
                              "RNBQKBNR w KQkq -"),
              std::string::npos)
        << run.out;
}

// An engine that gives a result in place of a move has ended its game, as a GUI takes it:
// the referee does not wait for a move that never comes, and names a claim it does not
// share. An engine that says nothing hangs, in the long game as in the others, and the
// summary counts both.
TEST(SoakScript, RefereeEndsAGameOnAClaimAndCountsEveryHang) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is missing: the referee cannot run";
    struct Case {
        const char* answer;
        int status;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"echo '1/2-1/2 {Draw by repetition}'", 0,
         {"long game: 0 plies, claimed 1/2-1/2 {Draw by repetition}", "hangs: 0",
          "endings: claimed 1/2-1/2 {Draw by repetition} 1", "engine complaints: 2",
          "where the referee sees no draw by rule"}},
        {":", 1, {"hangs: 2", "long game: engine A gave no move in 2s at ply 0"}},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        dir.writeFile("fake-engine", std::string("#!/bin/sh\n"
                                                 "while read -r line; do\n"
                                                 "  case \"$line\" in\n"
                                                 "    protover*) echo 'feature done=1' ;;\n"
                                                 "    go) ") +
                                         c.answer +
                                         " ;;\n"
                                         "    quit) exit 0 ;;\n"
                                         "  esac\n"
                                         "done\n");
        fs::permissions(dir.path() / "fake-engine", fs::perms::owner_all);
        const ScriptRun run =
            runTogether(dir, "python3 " + quoted(SourceDir / "scripts/dev/soak_referee.py") + " " +
                           quoted(dir.path() / "fake-engine") +
                           " --games 1 --long-plies 4 --timeout 2 --search-room 80 --look-back 100");
        EXPECT_EQ(run.status, c.status) << c.answer << "\n" << run.out;
        for (const std::string& piece : c.pieces)
            EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\n" << run.out;
    }
}

// One position, one second, one round, Drogun alone and shallow: the report and its chart are
// written where they are asked for, from the binaries of this build as they are.
TEST(SpeedScript, RunsOnOnePosition) {
    for (const char* tool : {"python3", "gnuplot", "taskset", "git"})
        if (!haveProgram(tool))
            GTEST_SKIP() << tool << " is missing: the speed report cannot run (Debian: "
                         << (std::string(tool) == "gnuplot" ? "gnuplot-nox" : tool) << ")";
    EngineDirectory dir;
    const ScriptRun run = runTogether(
        dir, "ENGINES= PERFT_PEERS= PERFT_DEPTH=3 DEPTHS=2 SPEED_BUILT=1 BUILD_DIR=" +
                 quoted(DROGUN_BINARY_DIR) + " SPEED_OUT=" + quoted(dir.path() / "speed.md") +
                 " SPEED_PNG=" + quoted(dir.path() / "speed.png") + " bash " +
                 quoted(SourceDir / "scripts/dev/speed.sh") + " 1 1 1");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string report = readText(dir.path() / "speed.md");
    EXPECT_NE(report.find("1 positions of `data/bench.epd`"), std::string::npos) << report;
    // Drogun's own rate and perft rate are numbers, not "n/a".
    EXPECT_NE(report.find("| Drogun (depth 8, drogun-bench) | "), std::string::npos) << report;
    EXPECT_EQ(report.find("| Drogun (depth 8, drogun-bench) | n/a"), std::string::npos) << report;
    EXPECT_EQ(report.find("| drogun | n/a"), std::string::npos) << report;
    EXPECT_NE(report.find("| all | "), std::string::npos) << report;
    // It ends with how to measure and points to the rounds of speed work without copying them.
    EXPECT_NE(report.find("## How to measure"), std::string::npos) << report;
    EXPECT_NE(report.find("(performance-history.md)"), std::string::npos) << report;
    EXPECT_EQ(report.find("## Speed work, step by step"), std::string::npos) << report;
    const std::string png = readText(dir.path() / "speed.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// Any UCI engine gives the facts; Drogun at depth 6 sees the mate of the scholar's game: a row
// for each position, the move played scored by a search of it alone, mates in the table's units.
TEST(FactsScript, ScoresEveryPositionAndTheMovePlayed) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is missing: the script cannot run";
    EngineDirectory dir;
    dir.writeFile("game.pgn", "[Event \"x\"]\n[Result \"1-0\"]\n\n"
                              "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n");
    const ScriptRun run = runIn(dir, "python3 " + quoted(SourceDir / "scripts/dev/stockfish_facts.py") +
                                         " game.pgn --depth 6 --engine " + quoted(DROGUN_BINARY));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(run.out.substr(at, end - at));
    ASSERT_EQ(rows.size(), 8u) << run.out;
    EXPECT_EQ(rows[0], "game\tply\tplayed\tbest\tbest_cp\tplayed_cp");
    EXPECT_EQ(rows[1].rfind("1\t1\te4\t", 0), 0u) << rows[1];
    // 3... Nf6 lets the mate in: the best move holds, the one played is mated in one.
    EXPECT_EQ(rows[6].rfind("1\t6\tNf6\t", 0), 0u) << rows[6];
    EXPECT_EQ(rows[6].substr(rows[6].rfind('\t') + 1), "-9999") << rows[6];
    EXPECT_EQ(rows[7], "1\t7\tQxf7#\tQxf7#\t9999\t9999");
}
