// The match summary on small matches whose faults are known: an illegal move, a plain time
// forfeit, and a crash that xboard records as a time forfeit; and draws by repetition that
// Drogun went into while winning or while it had nothing better.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/source_tree.h"

namespace fs = std::filesystem;

namespace {


const char* const Games = R"pgn([White "Drogun"]
[Black "Other"]
[Result "0-1"]

1. e4 {Xboard: Forfeit due to invalid move: e2e5 (e2e5) res=0} 0-1

[White "Other"]
[Black "Drogun"]
[Result "1-0"]

1. d4 {White wins on time} 1-0

[White "Drogun"]
[Black "Other"]
[Result "0-1"]

1. e4 e5 {Black wins on time} 0-1
)pgn";

// Drogun is xboard's first program. In the second game it overstepped but played on in the
// third; in the third it never answered again.
const char* const DebugLog = R"log(Reset(1, 0) from gameMode 0
100 >first : new
105 <first : Error (unknown command): foo
110 <first : move e2e4
GameEnds(30, Xboard: Forfeit due to invalid move: e2e5 (e2e5) res=0, 4)
Reset(0, 1) from gameMode 8
200 >second: go
210 <second: move d2d4
220 >first : d2d4
GameEnds(27, White wins on time, 4)
GameEnds(27, White wins on time, 2)
Reset(1, 0) from gameMode 8
300 >first : go
310 <first : move e2e4
320 >second: e2e4
330 <second: move e7e5
340 >first : e7e5
GameEnds(28, Black wins on time, 4)
350 >first : quit
)log";

// Five games of Drogun's log. Game 1: Drogun, white, scores +8.61 and walks its knight back
// and forth until the third occurrence. Game 2: Drogun, black, at +0.10 and then 0 repeats with
// its opponent, whose move makes the third occurrence (its claim names no rule: the keys show
// the repetition). Game 3: drawn by too little material at +3.00. Game 4: a win. Game 5:
// Drogun, white at +1.25, never repeats; the opponent brings Drogun's position about a third
// time by another road, and Drogun's reply, which repeats, comes after the draw. The keys are
// made short; only their equality matters.
const char* const DrogunLog = R"log(::cmd:: xboard
::cmd:: new
::cmd:: go
1 1
move g1f3	score: 20
::cmd:: g8f6
2 2
3 3
move b1c3	score: 861
::cmd:: b8c6
4 4
5 5
move c3b1	score: 861
::cmd:: c6b8
2 2
3 3
move b1c3	score: 861
::cmd:: b8c6
4 4
5 5
move c3b1	score: 0
::cmd:: c6b8
2 2
::cmd:: result
::cmd:: 1/2-1/2
::cmd:: {Draw
::cmd:: by
::cmd:: repetition}
::cmd:: force
::cmd:: new
::cmd:: e2e4
a 1
b 2
-M: move(book): e7e5
::cmd:: g1f3
c 3
d 4
move b8c6	score: 10
::cmd:: f3g1
a 1
b 2
move c6b8	score: 0
::cmd:: g1f3
c 3
d 4
move b8c6	score: 0
::cmd:: f3g1
a 1
::cmd:: result
::cmd:: 1/2-1/2
::cmd:: {sjeng
::cmd:: claims
::cmd:: a
::cmd:: draw}
::cmd:: new
::cmd:: go
e 1
move e1e2	score: 300
::cmd:: a2a1
f 2
::cmd:: result
::cmd:: 1/2-1/2
::cmd:: {Xboard
::cmd:: adjudication:
::cmd:: Insufficient
::cmd:: material}
::cmd:: new
::cmd:: go
f 1
move a1a8	score: 8099
::cmd:: result
::cmd:: 1-0
::cmd:: {Xboard
::cmd:: adjudication:
::cmd:: Checkmate}
::cmd:: new
::cmd:: go
1 1
move h7h8	score: 120
::cmd:: a1b1
9 1
2 2
move e6d7	score: 128
::cmd:: b1a1
8 1
3 3
move d7e6	score: 129
::cmd:: a1b1
9 1
4 4
move h8e8	score: 128
::cmd:: b1h1
7 1
5 5
move e8h8	score: 125
::cmd:: h1b1
9 1
4 4
move h8e8	score: 128
::cmd:: result
::cmd:: 1/2-1/2
::cmd:: {Draw
::cmd:: by
::cmd:: repetition}
::cmd:: quit
)log";

const char* const DrawnGames = R"pgn([White "Drogun"]
[Black "Other"]
[Result "1/2-1/2"]

1. Nf3 Nf6 {Draw by repetition} 1/2-1/2

[White "Other"]
[Black "Drogun"]
[Result "1/2-1/2"]

1. e4 e5 {Other claims a draw} 1/2-1/2

[White "Drogun"]
[Black "Other"]
[Result "1/2-1/2"]

1. Ke2 Ra1 {Xboard adjudication: Insufficient material} 1/2-1/2

[White "Drogun"]
[Black "Other"]
[Result "1-0"]

1. Ra8# {Xboard adjudication: Checkmate} 1-0

[White "Drogun"]
[Black "Other"]
[Result "1/2-1/2"]

1. Rh8 Rb1 {Draw by repetition} 1/2-1/2
)pgn";

// The summary of games.pgn in dir, with the log the option names (debug.log for --debug-log,
// Drogun.log for --drogun-log); a failed run fails the test with its output.
std::string summarize(const EngineDirectory& dir, const std::string& logOption) {
    const std::string logName = logOption == "--debug-log" ? "debug.log" : "Drogun.log";
    const ScriptRun run = runIn(dir,
                                "python3 " + quoted(SourceDir / "scripts/dev/match_summary.py") +
                                    " " + logOption + " " + logName + " games.pgn",
                                ErrorStream::WithOutput);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
}

}  // namespace

TEST(MatchSummary, TellsIllegalMovesTimeForfeitsAndCrashesApart) {
    if (!haveProgram("python3"))
        GTEST_SKIP() << "python3 is missing: the match summary cannot run";
    EngineDirectory dir;
    dir.writeFile("games.pgn", Games);
    dir.writeFile("debug.log", DebugLog);
    const std::string summary = summarize(dir, "--debug-log");
    EXPECT_NE(summary.find("faults Drogun: illegal moves 1, crashes 1, time forfeits 1, "
                           "protocol errors 1"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("faults Other: illegal moves 0, crashes 0, time forfeits 0"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Drogun vs Other: 0.0/3"), std::string::npos) << summary;
}

TEST(MatchSummary, CountsTheDrawsByRepetitionDrogunEnteredWhileWinning) {
    if (!haveProgram("python3"))
        GTEST_SKIP() << "python3 is missing: the match summary cannot run";
    EngineDirectory dir;
    dir.writeFile("games.pgn", DrawnGames);
    dir.writeFile("Drogun.log", DrogunLog);
    const std::string summary = summarize(dir, "--drogun-log");
    EXPECT_NE(summary.find("game 1: Drogun's scores +861 +861 +0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("game 2: Drogun's scores +10 +0 +0\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("game 3:"), std::string::npos) << summary;
    EXPECT_NE(summary.find("game 5: Drogun's scores +125 (no move of Drogun's repeated)\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("repetition draws entered by Drogun from above +0.50: 1 of 3\n"),
              std::string::npos)
        << summary;
}

// A game xboard played and saved by itself names Drogun by its myname, version and all, and
// may run it as its second program: it is the reference engine all the same, with its score
// line and its complaints (here two) counted as its own.
TEST(MatchSummary, ReadsAPlainXboardGameThatNamesDrogunWithItsVersion) {
    if (!haveProgram("python3"))
        GTEST_SKIP() << "python3 is missing: the match summary cannot run";
    struct Case {
        const char* games;
        const char* debugLog;
        const char* scoreLine;
    };
    const Case cases[] = {
        // Against a human, Drogun the only program, named in the log by no feature.
        {"[White \"Human\"]\n[Black \"Drogun 1.0.0\"]\n[Result \"0-1\"]\n\n"
         "1. f3 e5 2. g4 Qh4# {Black mates} 0-1\n",
         "Reset(1, 0) from gameMode 0\n"
         "100 >first : new\n"
         "105 <first : Error (unknown command): foo\n"
         "107 <first : Error (unknown command): bar\n"
         "110 <first : move e7e5\n"
         "GameEnds(20, Black mates, 4)\n",
         "Drogun 1.0.0 vs Human: 1.0/1"},
        // Against another engine, Drogun xboard's second program, as its features name it.
        {"[White \"Fairy-Max 5.0b\"]\n[Black \"Drogun 1.0.0\"]\n[Result \"1/2-1/2\"]\n\n"
         "1. Nf3 Nf6 2. Ng1 Ng8 {Draw by repetition} 1/2-1/2\n",
         "Reset(1, 0) from gameMode 0\n"
         "50 <first : feature myname=\"Fairy-Max 5.0b\" done=1\n"
         "60 <second: feature ping=1 myname=\"Drogun 1.0.0\" done=1\n"
         "100 >second: new\n"
         "105 <second: Error (unknown command): foo\n"
         "107 <second: Error (unknown command): bar\n"
         "110 <first : move g1f3\n"
         "GameEnds(22, Draw by repetition, 4)\n",
         "Drogun 1.0.0 vs Fairy-Max 5.0b: 0.5/1"},
    };
    // match.sh's users run it by its name, as its first line says.
    EXPECT_NE(fs::status(SourceDir / "scripts/dev/match_summary.py").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    for (const Case& c : cases) {
        EngineDirectory dir;
        dir.writeFile("games.pgn", c.games);
        dir.writeFile("debug.log", c.debugLog);
        const std::string summary = summarize(dir, "--debug-log");
        EXPECT_NE(summary.find(c.scoreLine), std::string::npos) << summary;
        EXPECT_NE(summary.find("faults Drogun 1.0.0: illegal moves 0, crashes 0, time forfeits 0, "
                               "protocol errors 2"),
                  std::string::npos)
            << summary;
        EXPECT_NE(summary.find("protocol errors 0"), std::string::npos) << summary;
    }
}
