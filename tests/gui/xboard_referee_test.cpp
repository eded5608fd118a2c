// Games under the real xboard as an independent referee: it checks every move Drogun sends,
// keeps the clocks and records the protocol traffic, so the engine is judged by a GUI's
// rules rather than by its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "support/engine_process.h"
#include "support/source_tree.h"
#include "support/programs.h"

namespace fs = std::filesystem;

namespace {


int countMatches(const std::string& text, const std::regex& pattern) {
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                             std::sregex_iterator()));
}

// Plays two 10-second games against Fairy-Max through scripts/dev/match.sh, Drogun started as the
// options say, and checks that both ended properly with no fault of Drogun. The match's
// folder is left in `out`.
void playTwoGamesWithoutFaults(const EngineDirectory& dir, const std::string& drogunOptions,
                               fs::path& out) {
    out = dir.path() / "match";
    const std::string command = "timeout -s KILL 600 sh '" +
                                (SourceDir / "scripts/dev/match.sh").string() +
                                "' -g 2 -t 0:10 -i 0 " + drogunOptions + " -o '" + out.string() +
                                "' fairymax > '" + (dir.path() / "summary.txt").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string summary = readText(dir.path() / "summary.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << summary;

    const std::string pgn = readText(out / "games.pgn");
    const std::string debug = readText(out / "debug.log");
    EXPECT_EQ(countMatches(pgn, std::regex(R"re(\[Result "(1-0|0-1|1/2-1/2)"\])re")), 2) << summary;
    EXPECT_EQ(countMatches(pgn, std::regex(R"re(\[(White|Black) "Drogun"\])re")), 2) << pgn;

    // The summary reads the PGN and the debug log: illegal moves, time forfeits, games in
    // which Drogun stopped answering, and complaints of Drogun about what xboard sent.
    EXPECT_NE(summary.find("faults Drogun: illegal moves 0, crashes 0, time forfeits 0, "
                           "protocol errors 0"),
              std::string::npos)
        << summary;
    // And straight from the log, in case the summary missed a kind of fault.
    EXPECT_EQ(debug.find("Forfeit due to invalid move"), std::string::npos);
    EXPECT_EQ(debug.find("Error writing to first"), std::string::npos);
    EXPECT_EQ(countMatches(debug, std::regex(R"re(<first\s*: *(Error|Illegal move))re")), 0);
    EXPECT_GT(countMatches(debug, std::regex(R"re(<first\s*: *move )re")), 0);
    // The book was found.
    EXPECT_EQ(debug.find("BOOK ERROR"), std::string::npos);
}

bool haveXboard() { return haveProgram("xvfb-run") && haveProgram("xboard"); }

constexpr const char* NoXboard =
    "xvfb-run or xboard is missing (apt-get install xboard xvfb): no games under xboard";
constexpr const char* InstalledPlugin = "/usr/share/games/plugins/xboard/drogun.eng";

}  // namespace

TEST(XboardReferee, TwoGamesAgainstFairymaxWithoutFaults) {
    if (!haveXboard()) GTEST_SKIP() << NoXboard;
    ASSERT_TRUE(haveProgram("fairymax")) << "fairymax is missing (apt-get install fairymax)";

    EngineDirectory dir;
    fs::path out;
    playTwoGamesWithoutFaults(dir, "-d '" + std::string(DROGUN_BINARY) + "'", out);
}

// Drogun as the Debian package installs it: xboard starts the command its plugin names, with
// no working directory given, and the launcher makes one under xboard's HOME. It checks
// whatever package is installed, so it runs where CI has just installed the one it built.
TEST(XboardReferee, InstalledPluginPlaysTwoGames) {
    if (!haveXboard()) GTEST_SKIP() << NoXboard;
    if (!fs::exists(InstalledPlugin))
        GTEST_SKIP() << "Drogun's package is not installed (no " << InstalledPlugin
                     << "; make deb, then dpkg -i build/drogun_*.deb)";
    ASSERT_TRUE(haveProgram("fairymax")) << "fairymax is missing (apt-get install fairymax)";

    EngineDirectory dir;
    fs::path out;
    playTwoGamesWithoutFaults(dir, std::string("-p ") + InstalledPlugin, out);
    // xboard's plugin scan put Drogun in its engine list, as the command the plugin names.
    const std::string settings = readText(out / "xboardrc");
    EXPECT_TRUE(std::regex_search(settings, std::regex(R"re(-firstChessProgramNames \{[^}]*\ndrogun\n)re")))
        << settings;
    const std::string log = readText(out / "home/.local/share/drogun/Drogun.log");
    EXPECT_NE(log.find("::cmd:: new"), std::string::npos)
        << "no log of the games in the launcher's directory";
}
