// A game annotated by Drogun under the real xboard (scripts/dev/analyse-game.sh), headless: the
// comments xboard writes from Drogun's thinking lines, its debug log and the PVs it shows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/referee.h"
#include "support/source_tree.h"
#include "support/programs.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// tests/gui/data/short_game.pgn in coordinates.
const std::vector<std::string> GameMoves = {"e2e4", "e7e5", "g1f3", "b8c6",
                                            "f1c4", "g8f6", "f3g5", "d7d5"};

TEST(AnalyseGame, XboardAnnotatesAShortGameWithDrogunsScores) {
    if (!haveProgram("xvfb-run") || !haveProgram("xboard"))
        GTEST_SKIP() << "xvfb-run or xboard is missing (apt-get install xboard xvfb): no analysis under xboard";

    EngineDirectory dir;
    const fs::path out = dir.path() / "annotated.pgn";
    const std::string command = "DROGUN='" + std::string(DROGUN_BINARY) + "' timeout -s KILL 600 sh '" +
                                (SourceDir / "scripts/dev/analyse-game.sh").string() + "' '" +
                                (SourceDir / "tests/gui/data/short_game.pgn").string() + "' '" +
                                out.string() + "' 1 > '" + (dir.path() / "said.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = readText(dir.path() / "said.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;

    const std::string pgn = readText(out);
    const std::string debug = readText(fs::path(out.string() + ".debug"));
    // The engine was asked to analyse, and told nothing xboard complained about.
    EXPECT_NE(debug.find(">first : analyze"), std::string::npos) << debug;
    EXPECT_EQ(std::regex_search(debug, std::regex(R"re(<first\s*: *(Error|Illegal move|tellusererror))re")), false)
        << debug;

    // The moves and their comments, in order; a PV variation starts from the position before
    // the move it follows.
    const std::string moves = pgn.substr(pgn.find("\n\n") + 2);
    const std::regex token(R"re(\{[^}]*\}|\([^)]*\)|[^\s(){}]+)re");
    int plies = 0;
    int annotated = 0;
    int variations = 0;
    for (auto it = std::sregex_iterator(moves.begin(), moves.end(), token); it != std::sregex_iterator(); ++it) {
        const std::string t = it->str();
        if (t[0] == '{') {
            annotated += std::regex_search(t, std::regex(R"re([-+]?\d+\.\d\d/\d+)re"));
        } else if (t[0] == '(') {
            ++variations;
            ASSERT_GE(plies, 1) << t;
            ASSERT_TRUE(referee::setUp(StartFen));
            for (int i = 0; i < plies - 1; ++i) ASSERT_TRUE(referee::play(GameMoves[std::size_t(i)]));
            std::istringstream pv(t.substr(1, t.size() - 2));
            // Drogun's principal variation in SAN, as a PGN reader takes it.
            for (std::string move; pv >> move;) {
                if (std::isdigit(static_cast<unsigned char>(move[0]))) continue;  // a move number
                EXPECT_TRUE(referee::playSan(move)) << "after ply " << plies << ": " << t;
            }
        } else if (!std::isdigit(static_cast<unsigned char>(t[0])) && t != "*") {
            ++plies;  // not a move number nor a result
        }
    }
    EXPECT_EQ(plies, int(GameMoves.size())) << pgn;
    EXPECT_GE(annotated, int(GameMoves.size()) * 3 / 4) << pgn;
    EXPECT_GE(variations, int(GameMoves.size()) * 3 / 4) << pgn;
}

}  // namespace
