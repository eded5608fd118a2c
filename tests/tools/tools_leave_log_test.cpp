// Only the engine opens Drogun.log: a tool run in a folder where a game's Log lies keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/engine_process.h"

namespace {

// Each case names a program in DROGUN_BINARY_DIR and the arguments pasted unchanged into a shell
// command, so an argument with spaces, such as the FEN, must bring its own quotes.
struct ToolCase {
    const char* name;
    const char* arguments;
};

class ToolsLeaveTheLog : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolsLeaveTheLog, AToolKeepsADrogunLogInItsFolder) {
    const EngineDirectory dir;
    const std::string log = "::cmd:: xboard\n-M: a game worth keeping\n";
    dir.writeFile("Drogun.log", log);
    dir.writeFile("one.epd", "4k3/8/8/8/8/8/4P3/4K3 w - - bm e4;\n");
    dir.writeFile("lines.txt", "1. e4 e5\n");
    // The cd makes the folder with the log the tool's working directory, where relative names
    // resolve; stderr goes to a file there, which the assertion shows on failure.
    const std::string command = "cd '" + dir.path().string() + "' && '" DROGUN_BINARY_DIR "/" +
                                GetParam().name + "' " + GetParam().arguments +
                                " > out.txt 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.readFile("err.txt");
    // Comparing the whole content catches a log that was emptied as well as one that was appended
    // to.
    EXPECT_EQ(dir.readFile("Drogun.log"), log);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTool, ToolsLeaveTheLog,
    ::testing::Values(ToolCase{"drogun-perft", "'4k3/8/8/8/8/8/4P3/4K3 w - -' 3"},
                      ToolCase{"drogun-bench", "2 one.epd"},
                      ToolCase{"drogun-makebook", "lines.txt book.bin"}),
    [](const ::testing::TestParamInfo<ToolCase>& tool) {
        std::string name = tool.param.name;
        // GoogleTest does not accept a hyphen in a parameter name, so "drogun-perft" becomes
        // "perft".
        return name.substr(name.find('-') + 1);
    });

}  // namespace
