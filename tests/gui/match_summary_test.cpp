// The match summary on a small match whose faults are known: an illegal move, a plain time
// forfeit, and a crash that xboard records as a time forfeit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/engine_process.h"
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

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

TEST(MatchSummary, TellsIllegalMovesTimeForfeitsAndCrashesApart) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is missing: the match summary cannot run";
    EngineDirectory dir;
    dir.writeFile("games.pgn", Games);
    dir.writeFile("debug.log", DebugLog);
    const std::string command = "python3 '" + (SourceDir / "scripts/match-summary.py").string() +
                                "' --debug-log '" + (dir.path() / "debug.log").string() + "' '" +
                                (dir.path() / "games.pgn").string() + "' > '" +
                                (dir.path() / "summary.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir.path() / "summary.txt");
    const std::string summary = readText(dir.path() / "summary.txt");
    EXPECT_NE(summary.find("faults Drogun: illegal moves 1, crashes 1, time forfeits 1, "
                           "protocol errors 1"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("faults Other: illegal moves 0, crashes 0, time forfeits 0"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Drogun vs Other: 0.0/3"), std::string::npos) << summary;
}
