// `drogun epd` through the real binary: a small suite in the formats WAC, Kaufman and STS
// write, its lines, its totals and its exit status.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/text_lines.h"

namespace {

// Every record is decided at a low depth whatever the search's finer judgement: a back-rank
// mate, a queen that must not take a defended pawn (asked for once as am, once as bm), and
// a queen left en prise, scored by c0 once with the capture as the best move and once with
// it as a lesser one, written as some STS records write moves ("Qd1d5"). The STS lines keep
// STS's other operations and its DOS line ends.
const std::string Suite =
    "# a comment, then a blank line\n"
    "\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";\n"
    "4k3/8/4p3/3p4/8/8/8/3QK3 w - - am Qxd5; id \"avoid\";\n"
    "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1 bm Qxd5; id \"blunder\";\n"
    "4k3/8/8/3q4/8/8/8/3QK3 w - - bm Qxd5; id \"STS.1\"; c0 \"Qxd5=10, Kf2=3\"; "
    "c7 \"Qxd5 Kf2\"; c8 \"10 3\"; c9 \"d1d5 e1f2\";\r\n"
    "4k3/8/8/3q4/8/8/8/3QK3 w - - bm Kf2; id \"STS.2\"; c0 \"Kf2=10, Qd1d5=6, Ke2=2\";\r\n";

struct EpdRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string errors;
};

EpdRun runEpd(const std::string& suite, const std::string& arguments) {
    const EngineDirectory dir;
    dir.writeFile("suite.epd", suite);
    const ScriptRun run =
        runIn(dir, "timeout -s KILL 120 " + quoted(DROGUN_BINARY) + " epd " + arguments);
    return {run.status, linesOf(run.out), run.err};
}

// The record's line without its time, which no two runs share.
std::string withoutTime(const std::string& line) {
    return std::regex_replace(line, std::regex("  time [0-9]+\\.[0-9]{3} s  "), "  ");
}

TEST(EpdCommand, JudgesBestAvoidedAndPointedMovesAndTotalsThem) {
    const EpdRun run = runEpd(Suite, "suite.epd --depth 4");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.lines.size(), 7u) << ::testing::PrintToString(run.lines);
    const std::vector<std::string> records(run.lines.begin(), run.lines.begin() + 5);
    std::vector<std::string> judged;
    for (const std::string& line : records) judged.push_back(withoutTime(line));
    // Depth 2 is the first iteration; a mate ends the search at once.
    EXPECT_EQ(judged[0], "   1  mate  bm Rd8#  found Rd8#  depth 2  solved");
    EXPECT_TRUE(std::regex_match(judged[1], std::regex("   2  avoid  am Qxd5  found (?!Qxd5)\\S+  depth 4  solved")))
        << judged[1];
    EXPECT_TRUE(std::regex_match(judged[2], std::regex("   3  blunder  bm Qxd5  found (?!Qxd5)\\S+  depth 4  not solved")))
        << judged[2];
    EXPECT_EQ(judged[3], "   4  STS.1  bm Qxd5  found Qxd5  depth 4  solved  points 10");
    // The move found is not the best one but earns its own points.
    EXPECT_EQ(judged[4], "   5  STS.2  bm Kf2  found Qxd5  depth 4  not solved  points 6");
    EXPECT_TRUE(std::regex_match(run.lines[5], std::regex("solved 3 of 5 \\(60\\.0%\\), 5 positions, "
                                                          "0 unreadable, time [0-9]+\\.[0-9]{3} s")))
        << run.lines[5];
    EXPECT_EQ(run.lines[6], "STS score 16 of 20 (2 positions)");
}

// A record that names no legal move is told and counted, the rest is searched, and the run
// ends with status 1; so does a file that is not there. Wrong arguments give the usage.
TEST(EpdCommand, UnreadableRecordsAndWrongArgumentsFailTheRun) {
    const EpdRun bad = runEpd("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd9; id \"typo\";\n"
                              "not a position\n"
                              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";\n",
                              "suite.epd --depth 3");
    EXPECT_EQ(bad.status, 1) << bad.errors;
    ASSERT_EQ(bad.lines.size(), 4u) << ::testing::PrintToString(bad.lines);
    EXPECT_EQ(bad.lines[0], "   1  typo  cannot read Rd9");
    EXPECT_EQ(bad.lines[1], "   2  -  cannot read the position");
    EXPECT_EQ(withoutTime(bad.lines[2]), "   3  mate  bm Rd8#  found Rd8#  depth 2  solved");
    EXPECT_EQ(bad.lines[3].rfind("solved 1 of 1 (100.0%), 3 positions, 2 unreadable, ", 0), 0u)
        << bad.lines[3];

    const EngineDirectory dir;
    const ScriptRun missing = runIn(dir, quoted(DROGUN_BINARY) + " epd missing.epd --depth 3");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "drogun epd: cannot read missing.epd\n");

    for (const char* arguments : {"", "--depth 3", "suite.epd --depth 1", "suite.epd --depth 64",
                                  "suite.epd --movetime 0", "suite.epd --depth", "suite.epd x.epd",
                                  "suite.epd --nodes 5"}) {
        const EpdRun run = runEpd(Suite, arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.lines.empty()) << arguments;
        EXPECT_EQ(run.errors.rfind("usage: drogun epd FILE [--depth N] [--movetime MS]\n", 0), 0u)
            << arguments << ": " << run.errors;
    }
}

// With a time alone each search stops at it: a quiet position has no mate to end it sooner.
TEST(EpdCommand, MoveTimeEndsEachSearch) {
    const EpdRun run = runEpd("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - "
                              "bm Bb5; id \"open\";\n",
                              "suite.epd --movetime 300");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.lines[0], match,
                                 std::regex("   1  open  bm Bb5  found \\S+  depth ([0-9]+)  time "
                                            "([0-9]+\\.[0-9]{3}) s  (solved|not solved)")))
        << run.lines[0];
    EXPECT_GE(std::stoi(match[1].str()), 2);
    EXPECT_GE(std::stod(match[2].str()), 0.29);
    EXPECT_LT(std::stod(match[2].str()), 5.0);
}

}  // namespace
