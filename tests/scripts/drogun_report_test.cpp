// The game report drawn from the engine's log: the rows and games it reads from a log the
// engine wrote, the page and its charts as well-formed XML, the clocks taken from xboard's
// debug log, damaged logs, and the page in a real browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/source_tree.h"

namespace fs = std::filesystem;

namespace {

const fs::path Script = SourceDir / "scripts/drogun-report";
const fs::path FixtureLog = SourceDir / "tests/scripts/data/report_fixture.log";
const fs::path FixturePgn = SourceDir / "tests/scripts/data/report_fixture.pgn";

// Runs the report in dir with the arguments given (already quoted) and keeps what it prints.
ScriptRun runReport(const EngineDirectory& dir, const std::string& arguments) {
    return runIn(dir, "python3 " + quoted(Script) + " " + arguments, ErrorStream::WithOutput);
}

// Parses the page and every SVG in it as XML; prints what it found or the parser's error.
ScriptRun checkXml(const EngineDirectory& dir, const fs::path& page) {
    dir.writeFile("check_xml.py",
                  "import sys, xml.etree.ElementTree as ET\n"
                  "root = ET.parse(sys.argv[1]).getroot()\n"
                  "svgs = root.findall('.//{http://www.w3.org/2000/svg}svg')\n"
                  "for svg in svgs:\n"
                  "    ET.fromstring(ET.tostring(svg))\n"
                  "tables = root.findall('.//{http://www.w3.org/1999/xhtml}table')\n"
                  "print('svg', len(svgs), 'tables', len(tables))\n");
    return runIn(dir, "python3 check_xml.py " + quoted(page), ErrorStream::WithOutput);
}

#define REQUIRE_PYTHON()                                                          \
    do {                                                                          \
        if (!haveProgram("python3"))                                              \
            GTEST_SKIP() << "python3 is missing: the game report cannot run";     \
    } while (false)

}  // namespace

// The fixture is a log the engine wrote in one run (tests/scripts/data/make_report_fixture.py):
// a game with book and searched moves ended by "result", a game after "new" in which the
// engine, as black, mates, and a "setboard" game; the PGN lacks the second game and holds
// one that is not in the log.
TEST(DrogunReport, ReadsTheGamesRowsAndScoresOfARealLog) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run =
        runReport(dir, "--text " + quoted(FixtureLog) + " " + quoted(FixturePgn));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& text = run.out;
    const std::vector<std::string> expected = {
        // The split: three games, and the parts without moves that xboard-like "new",
        // "result" sequences leave.
        "3 games, 4 empty segments",
        "game 1: lines 5-96, started by new, Drogun white, 17 plies, PGN game 1 1/2-1/2, "
        "result command: 1/2-1/2 {Game drawn by agreement}",
        "started by setboard, Drogun white, 5 plies, PGN game 3 *",
        // Book, received and searched rows, with SAN from the PGN.
        "  1. d2d4 d4 book\n",
        "  1... e7e5 e5 received\n",
        "  4. e5f6 exf6 search depth=7 score=321 white=+3.21 nodes=108211\n",
        // The engine as black: its score turns sign from White's view, a mate too.
        "game 2: lines 102-145, started by new, Drogun black, 8 plies, result command: 0-1",
        "  2... f8c5 Bc5 search depth=6 score=39 white=-0.39 nodes=97108\n",
        "  4... d8h4 Qh4# search depth=4 score=8099 white=-#1 nodes=1075 mark=mate found\n",
        // The table's move, played, was not the mate the search had found.
        "  3... c5g1 Bxg1 search depth=2 score=44 white=-0.44 nodes=21 mark=table move differed "
        "mark=mate found\n",
        // A set-up position keeps its move numbers.
        "  9. d4c6 Nxc6 search",
        // Principal variations read as a person reads them: SAN with move numbers from the
        // position searched, whoever is to move.
        "  4. e5f6 exf6 search depth=7 score=321 white=+3.21 nodes=108211\n"
        "    pv: 4. exf6 Qxf6 5. e4 Bc5 6. Nc3 O-O 7. Bc4\n",
        // What could not be matched is said.
        "note: No game of the PGN holds the moves of this game.",
        "note: PGN games without a game in the log: 2.",
    };
    for (const std::string& piece : expected) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(text.find("not known to this report"), std::string::npos) << text;
    EXPECT_EQ(text.find("incomplete"), std::string::npos) << text;
}

TEST(DrogunReport, PageAndEveryChartAreWellFormedXml) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const fs::path page = dir.path() / "report.html";
    const ScriptRun run = runReport(
        dir, "-o " + quoted(page) + " " + quoted(FixtureLog) + " " + quoted(FixturePgn));
    ASSERT_EQ(run.status, 0) << run.out;
    const ScriptRun xml = checkXml(dir, page);
    ASSERT_EQ(xml.status, 0) << xml.out;
    // Three charts a game (score, depth, nodes) and no clock without a debug log.
    EXPECT_NE(xml.out.find("svg 9 tables 3"), std::string::npos) << xml.out;
    const std::string html = readText(page);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos) << "the page must not load anything";
    EXPECT_NE(html.find("Drogun - Fixed list, 1/2-1/2"), std::string::npos);
    EXPECT_NE(html.find("book move"), std::string::npos);
}

// The log keeps the word "time" without its clock; xboard's debug log has the clock and the
// times at which it sent a command and received the reply. The searched move here also got
// the extra time after a fail low, which the engine grants only on a clock of over 80
// seconds and which no short game for the fixture showed.
TEST(DrogunReport, TakesTheClocksFromXboardsDebugLog) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("Drogun.log",
                  "::cmd:: protover\n::cmd:: 2\n::cmd:: new\n::cmd:: time\n::cmd:: go\n"
                  "9487f5f5 5f2ad910\n-M: move(book): d2d4\n::cmd:: time\n::cmd:: d7d5\n"
                  "23ac3e49 3b0044d9\n"
                  "-FEN:\trnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -\n"
                  "-E:N= 42\t2:\t31\tc2c4 e7e6 \n-M: FL - Extra time\n"
                  "-E:N= 900\t3:\t12\tc2c4 e7e6 g1f3 \n-E: Ended ply after extra time\n"
                  "-E:NF= 950\n-***HT: 12\nc7919284 cce5553\nmove c2c4\tscore: 12\n");
    dir.writeFile("debug.log",
                  "100 >first : xboard\n101 >first : protover 2\n102 >first : new\n"
                  "110 >first : time 1000\n110 >first : otim 1000\n111 >first : go\n"
                  "151 <first : move d2d4\n152 >second: d2d4\n600 >first : time 996\n"
                  "600 >first : otim 946\n601 >first : d7d5\n1001 <first : move c2c4\n");
    const ScriptRun run = runReport(dir, "--text --debug-log " + quoted(dir.path() / "debug.log") +
                                             " " + quoted(dir.path() / "Drogun.log"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("  1. d2d4 d4 book clock=10.00 used=0.04\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  2. c2c4 c4 search depth=3 score=12 white=+0.12 nodes=950 "
                              "clock=9.96 used=0.40 mark=extra time after fail low "
                              "mark=iteration finished in the extra time\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;

    // Replies of a fraction of a second on a clock of ten: the time used has an axis of its
    // own, up to about the longest reply, not the clock's.
    const fs::path page = dir.path() / "report.html";
    ASSERT_EQ(runReport(dir, "-o " + quoted(page) + " --debug-log " +
                                 quoted(dir.path() / "debug.log") + " " +
                                 quoted(dir.path() / "Drogun.log"))
                  .status,
              0);
    const std::string html = readText(page);
    const std::size_t used = html.find("<title>Time used per move (seconds)</title>");
    ASSERT_NE(used, std::string::npos) << html;
    const std::string chart = html.substr(used, html.find("</svg>", used) - used);
    EXPECT_NE(chart.find("class=\"ytick\">0.4</text>"), std::string::npos) << chart;
    EXPECT_EQ(chart.find("class=\"ytick\">1</text>"), std::string::npos) << chart;
    EXPECT_EQ(checkXml(dir, page).status, 0);
}

// Damaged or unexpected logs give a page with a note, never a traceback.
TEST(DrogunReport, DamagedAndUnexpectedLogsGiveANote) {
    REQUIRE_PYTHON();
    const std::string fixture = readText(FixtureLog);
    ASSERT_FALSE(fixture.empty());
    // The log up to the end of the first game: 96 lines.
    std::string firstGame;
    {
        std::istringstream lines(fixture);
        std::string line;
        for (int n = 0; n < 96 && std::getline(lines, line); ++n) firstGame += line + "\n";
    }
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::string> expected;  // in the text output
    };
    const std::vector<Case> cases = {
        {"empty", "", {"The log is empty", "0 games"}},
        {"truncated last line", firstGame + "-E:N= 1234\t5:\t-1",
         {"is incomplete and was left out", "17 plies"}},
        {"unknown lines", firstGame + "-M: something new\n\x01\xff garbage\n",
         {"2 lines of the log are not known to this report", "17 plies"}},
        // A takeback drops the rows it takes back: "remove" two moves, "undo" one.
        {"takeback", firstGame.substr(0, firstGame.rfind("::cmd:: force")) +
                         "::cmd:: remove\n::cmd:: undo\n",
         {"\"remove\" took back 2 moves", "\"undo\" took back 1 move", "14 plies"}},
        // A rejected move and a refused position.
        {"refusals",
         "::cmd:: new\n::cmd:: e2e5\n-M: Illegal move: e2e5\n::cmd:: e2e4\n1 2\n"
         "::cmd:: setboard\nsetboard  8/8/8/8/8/8/8/8 w - -\n\n"
         "-M: tellusererror Illegal position\n",
         {"refused the illegal move e2e5", "1 plies", "refused the position"}},
        // Searches of the analysis mode play no move; "undo" takes back a move there too.
        {"analysis",
         "::cmd:: new\n::cmd:: force\n::cmd:: analyze\n"
         "-FEN:\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
         "-E:N= 10\t2:\t20\te2e4 e7e5 \n::cmd:: e2e4\n1 2\n"
         "-FEN:\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n"
         "-E:N= 12\t2:\t-20\te7e5 \n::cmd:: e7e5\n3 4\n::cmd:: undo\n"
         "-FEN:\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n"
         "-E:N= 12\t2:\t-20\te7e5 \n::cmd:: exit\n",
         {"1 games", "1 plies", "\"undo\" took back 1 move", "analysis searches: 3"}},
        // UCI commands: the moves come from "position", which repeats the game each time.
        {"uci",
         "::cmd:: uci\n::cmd:: isready\n::cmd:: ucinewgame\n::cmd:: position\n::cmd:: startpos\n"
         "::cmd:: moves\n::cmd:: e2e4\n::cmd:: go\n::cmd:: position\n::cmd:: startpos\n"
         "::cmd:: moves\n::cmd:: e2e4\n::cmd:: e7e5\n::cmd:: g1f3\n::cmd:: go\n",
         {"a UCI session", "1 games", "3 plies", "  2. g1f3 Nf3 received"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EngineDirectory dir;
        dir.writeFile("Drogun.log", testCase.log);
        const fs::path log = dir.path() / "Drogun.log";
        const ScriptRun text = runReport(dir, "--text " + quoted(log));
        EXPECT_EQ(text.status, 0) << text.out;
        EXPECT_EQ(text.out.find("Traceback"), std::string::npos) << text.out;
        for (const std::string& piece : testCase.expected)
            EXPECT_NE(text.out.find(piece), std::string::npos) << piece << "\n" << text.out;
        const fs::path page = dir.path() / "report.html";
        const ScriptRun html = runReport(dir, "-o " + quoted(page) + " " + quoted(log));
        EXPECT_EQ(html.status, 0) << html.out;
        const ScriptRun xml = checkXml(dir, page);
        EXPECT_EQ(xml.status, 0) << xml.out;
    }
}

// The opening of an xboard game as xboard starts one: the table's size that "memory" sets is
// the engine's own line, no unknown one, and a move whose search was stopped before its first
// iteration ended says so where its depth would be.
TEST(DrogunReport, ReadsTheTableSizeAndAMoveWithoutAnIteration) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("Drogun.log",
                  "::cmd:: protover\n::cmd:: 2\n::cmd:: new\n::cmd:: random\n::cmd:: level\n"
                  "::cmd:: post\n::cmd:: hard\n::cmd:: memory\n"
                  "-M: table of 64 MB\n"
                  "-M: memory 64 MB: transposition table 64 MB\n"
                  "::cmd:: time\n::cmd:: go\n"
                  "-M: time for the move: 121 ms, extra 0 ms\n"
                  "-FEN:\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"
                  "-E:N= 22\t2:\t0\tg1f3 g8f6 \n"
                  "-E:N= 82\t3:\t28\tg1f3 g8f6 b1c3 \n"
                  "-E:NF= 90\n-***HT: 28\n"
                  "fdb211f 9c3be8e9\n"
                  "move g1f3\tscore: 28\n"
                  "::cmd:: time\n::cmd:: g8f6\n"
                  "ac166c1b 69ecfc92\n"
                  "-M: time for the move: 121 ms, extra 0 ms\n"
                  "-FEN:\trnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq -\n"
                  "-E:NF= 33269\n-***HT: 5\n"
                  "1c2d3e4f 5a6b7c8d\n"
                  "move b1c3\tscore: 5\n");
    const ScriptRun run = runReport(dir, "--text " + quoted(dir.path() / "Drogun.log"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  1. g1f3 Nf3 search depth=3 score=28"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  2. b1c3 Nc3 search depth=none score=5 white=+0.05 nodes=33269 "
                           "mark=no iteration ended: table move\n"),
              std::string::npos)
        << run.out;
}

// The log of the engine as it is built now, so that a change of its lines shows here.
TEST(DrogunReport, ReadsTheLogOfTheEngineAsBuilt) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("Drogun.book", readText(SourceDir / "data/Drogun.book"));
    const EngineRun engine = runLikeAGui(
        dir, {{"new\nlevel 40 0:10 0\ntime 1000 otim 1000\ngo\n", true},
              {"force\nsetboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ntime 1000 otim 1000\ngo\n", true},
              {"new\ntime 1000 otim 1000\ne2e4\n", true},
              {"time 990 otim 990\nd2d4\n", true}});
    ASSERT_EQ(engine.exitStatus, 0);
    const ScriptRun run = runReport(dir, "--text " + quoted(dir.path() / "Drogun.log"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out << engine.log;
    EXPECT_NE(run.out.find("3 games"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1. a1a8 Ra8# search"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("mark=mate found"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Drogun black, 4 plies"), std::string::npos) << run.out;
}

// A session with takebacks as the engine logged it: "remove" that took two moves back, one
// the engine refused for want of moves, "undo", then a search. The moves taken back stay in
// the report, marked with the log line that took them back; what the log says is repeated,
// never contradicted, and no line of it is unknown.
TEST(DrogunReport, ShowsTakebacksAsTheLogTellsThem) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("Drogun.book", readText(SourceDir / "data/Drogun.book"));
    const EngineRun engine = dir.run(
        "xboard\nprotover 2\nnew\nforce\ne2e4\ne7e5\nremove\nremove\na2a3\nh7h6\nb2b3\nundo\n"
        "h2h3\nlevel 40 0:10 0\ntime 1000 otim 1000\ngo\n");
    ASSERT_EQ(engine.exitStatus, 0);
    const fs::path log = dir.path() / "Drogun.log";
    const ScriptRun run = runReport(dir, "--text " + quoted(log));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> expected = {
        "Drogun black, 4 plies, 3 taken back",
        "  1. e2e4 e4 received taken-back=line-10\n",
        "  1... e7e5 e5 received taken-back=line-10\n",
        "  1. a2a3 a3 received\n",
        "  2. b2b3 b3 received taken-back=line-21\n",
        "  2. h2h3 h3 received\n",
        "  2... ",
        "note: line 10: \"remove\" took back e2e4 e7e5.",
        "note: line 13: \"remove\" took nothing back",
        "note: line 21: \"undo\" took back b2b3.",
    };
    for (const std::string& piece : expected)
        EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\n" << run.out;
    EXPECT_EQ(run.out.find("took back 2 moves"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not known to this report"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" search depth="), std::string::npos) << run.out;

    const fs::path page = dir.path() / "report.html";
    const ScriptRun html = runReport(dir, "-o " + quoted(page) + " " + quoted(log));
    ASSERT_EQ(html.status, 0) << html.out;
    const std::string text = readText(page);
    EXPECT_NE(text.find("<tr class=\"received taken\">"), std::string::npos);
    EXPECT_NE(text.find("taken back (log line 21)"), std::string::npos);
    const ScriptRun xml = checkXml(dir, page);
    EXPECT_EQ(xml.status, 0) << xml.out;
}

// The engine's end marks of a line it could not follow ("NOE"), of a mate ("#") and of a
// stalemate are not moves: the page shows none of them, and a line that cannot be read past
// some word keeps that word and the rest as the engine wrote them.
TEST(DrogunReport, PrincipalVariationsReadAsSan) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("Drogun.log",
                  "::cmd:: new\n::cmd:: force\n::cmd:: e2e4\n1 2\n::cmd:: go\n"
                  "-FEN:\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n"
                  "-E:N= 10\t2:\t20\te7e5 g1f3 NOE \n"
                  "move e7e5\tscore: 20\n::cmd:: f1c4\n3 4\n"
                  "-FEN:\trnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR b KQkq -\n"
                  "-E:N= 10\t2:\t20\tb8c6 d1h5 g8f6 h5f7 # \n"
                  "move b8c6\tscore: 20\n::cmd:: d1h5\n5 6\n"
                  "-FEN:\tr1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -\n"
                  "-E:N= 10\t2:\t20\tg8f6 h5f7 zz99 e8f7 \n"
                  "move g8f6\tscore: 20\n");
    const ScriptRun run = runReport(dir, "--text " + quoted(dir.path() / "Drogun.log"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("    pv: 1... e5 2. Nf3\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    pv: 2... Nc6 3. Qh5 Nf6 4. Qxf7#\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("    pv: 3... Nf6 4. Qxf7# zz99 e8f7\n"), std::string::npos)
        << run.out;
    const fs::path page = dir.path() / "report.html";
    ASSERT_EQ(runReport(dir, "-o " + quoted(page) + " " + quoted(dir.path() / "Drogun.log")).status,
              0);
    const std::string html = readText(page);
    EXPECT_NE(html.find(">2... Nc6 3. Qh5 Nf6 4. Qxf7#</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("NOE<"), std::string::npos);
}

TEST(DrogunReport, RendersInChromium) {
    REQUIRE_PYTHON();
    if (!haveProgram("chromium"))
        GTEST_SKIP() << "chromium is missing: the page is not rendered (Debian: apt-get "
                        "install chromium)";
    EngineDirectory dir;
    const fs::path page = dir.path() / "report.html";
    const ScriptRun run = runReport(
        dir, "-o " + quoted(page) + " " + quoted(FixtureLog) + " " + quoted(FixturePgn));
    ASSERT_EQ(run.status, 0) << run.out;
    const fs::path shot = dir.path() / "report.png";
    fs::create_directory(dir.path() / "profile");
    // Chromium writes crash reports and dconf's cache under HOME and the XDG folders whatever
    // --user-data-dir says, so it gets a home of its own in the test's folder.
    const fs::path home = dir.path() / "home";
    fs::create_directory(home);
    const std::string command =
        "env HOME=" + quoted(home) + " XDG_CONFIG_HOME=" + quoted(home / ".config") +
        " XDG_CACHE_HOME=" + quoted(home / ".cache") + " XDG_DATA_HOME=" +
        quoted(home / ".local/share") +
        " timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic "
        "--no-first-run --disable-background-networking --disable-component-update "
        "--disable-sync --user-data-dir=" + quoted(dir.path() / "profile") +
        " --screenshot=" + quoted(shot) + " --window-size=1280,1600 'file://" + page.string() +
        "' > " + quoted(dir.path() / "chromium.out") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir.path() / "chromium.out");
    const std::string png = readText(shot);
    ASSERT_GT(png.size(), 8u) << readText(dir.path() / "chromium.out");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A blank page compresses to a few kilobytes; charts and tables take far more.
    EXPECT_GT(png.size(), 40000u);
}
