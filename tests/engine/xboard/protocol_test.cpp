// The protocol end to end: the real binary, its standard output and its log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "support/engine_process.h"
#include "support/handshake.h"

namespace {


// The version number is logged as a command of its own: "protover" does not consume the 2, and the
// output is still just the feature block. The opening "xboard" never reaches the log.
TEST(Protocol, HandshakeAnnouncesTheFeaturesAndLogsEveryWord) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\nprotover 2\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Features);
    EXPECT_EQ(run.log, "::cmd:: protover\n::cmd:: 2\n::cmd:: quit\n");
}

TEST(Protocol, AnotherFirstWordGetsTheMessageThenTheSameHandshake) {
    EngineDirectory dir;
    const EngineRun run = dir.run("hello\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "Engine works only with xboard protocol ver. 2\n" + Features);
}

// The three inputs stop after a complete line, in the middle of a line, and before any word at
// all; each must still give exit status 0 without a "quit".
TEST(Protocol, EndOfInputEndsTheEngineAsQuitDoes) {
    EngineDirectory dir;
    for (const std::string input : {"xboard\nprotover 2\n", "xboard", ""}) {
        const EngineRun run = dir.run(input, 10);
        EXPECT_FALSE(run.timedOut) << input;
        EXPECT_EQ(run.exitStatus, 0) << input;
    }
}

// The missing "otim" line is the point: "time" reads its number, the word "otim" and the number
// after it, and "level" reads its three values, so none of these comes back to the command loop.
TEST(Protocol, WordsReadByACommandAreNotLoggedAsCommands) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\ntime 30000\notim 29000\nlevel 40 5 0\nhard\nquit\n");
    EXPECT_EQ(run.log, "::cmd:: time\n::cmd:: level\n::cmd:: hard\n::cmd:: quit\n");
}

// "time" finds "quit" where its number should be. The word must stay in the input, so it is logged
// and run as the next command after the error. The error goes to the GUI plain and to the log with
// the "-M: " prefix.
TEST(Protocol, ANumberThatDoesNotParseLeavesTheNextCommandToTheLoop) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\ntime\nquit\n", 10);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.log, "::cmd:: time\n-M: Error (bad number): time\n::cmd:: quit\n");
    EXPECT_EQ(run.output, Features + "Error (bad number): time\n");
}

// A bare "ping" takes no number from the next line, which stays a command of its own; the one
// variant the engine plays is taken in silence, any other is refused.
TEST(Protocol, PingAndVariantReadTheirOwnLineOnly) {
    EngineDirectory dir;
    const EngineRun run =
        dir.run("xboard\nping\nping 7\nvariant fischerandom\nvariant normal\nvariant\nping 8\nquit\n", 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Features +
                              "Error (ping needs a number): ping\npong 7\n"
                              "Error (unsupported variant): variant fischerandom\n"
                              "Error (unsupported variant): variant\npong 8\n");
}

TEST(Protocol, ResultWordsAreOnlyLogged) {
    EngineDirectory dir;
    const EngineRun run = dir.run("xboard\nresult 1-0 {White mates}\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    // One unbroken string is searched for, so an error logged between these words would fail the
    // test as well.
    EXPECT_NE(run.log.find("::cmd:: 1-0\n::cmd:: {White\n::cmd:: mates}\n::cmd:: quit\n"),
              std::string::npos);
}

TEST(Protocol, LongWordsAndSetboardLinesAreReadWhole) {
    EngineDirectory dir;
    const std::string longWord(5000, 'x');
    const std::string longLine(5000, 'y');
    const EngineRun run = dir.run("xboard\n" + longWord + "\nsetboard " + longLine + "\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.log.find("::cmd:: " + longWord + "\n"), std::string::npos);
    // The rest of the line keeps its leading blank and its line end.
    EXPECT_NE(run.log.find("setboard  " + longLine + "\n\n"), std::string::npos);
    EXPECT_NE(run.log.find("::cmd:: quit\n"), std::string::npos);
    EXPECT_EQ(run.log.find("::cmd:: yyy"), std::string::npos) << "no part of the line is a command";
}

TEST(Protocol, SetboardSetsUpAPositionOrLogsItIllegal) {
    EngineDirectory dir;
    // The 9 in the second rank makes this position illegal, as a rank has eight squares.
    const EngineRun bad = dir.run("xboard\nsetboard rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\nquit\n");
    EXPECT_EQ(bad.exitStatus, 0);
    EXPECT_NE(bad.log.find("-M: tellusererror Illegal position\n"), std::string::npos);
    EXPECT_EQ(bad.output, Features + "tellusererror Illegal position\n");

    const EngineRun good = dir.run("xboard\nsetboard 4k3/8/8/8/8/8/8/4K2R w K -\nquit\n");
    EXPECT_EQ(good.exitStatus, 0);
    EXPECT_EQ(good.log.find("Illegal position"), std::string::npos);
    EXPECT_NE(good.log.find("setboard  4k3/8/8/8/8/8/8/4K2R w K -\n\n"), std::string::npos);
    // The book holds only the initial position's lines: it is not asked for here.
    EXPECT_EQ(good.output, Features);
}

// Both runs share one directory, so a log opened for appending would still show "first".
TEST(Protocol, ASecondRunStartsWithAnEmptyLog) {
    EngineDirectory dir;
    dir.run("xboard\nfirst\nquit\n");
    const EngineRun run = dir.run("xboard\nquit\n");
    EXPECT_EQ(run.log, "::cmd:: quit\n");
}

}  // namespace

namespace {

TEST(Protocol, InterruptSignalDoesNotEndTheEngine) {
    EngineDirectory dir;
    // The GUI interrupts the engine while it is waiting for input; it must live on to "quit".
    const std::string command = "cd '" + dir.path().string() + "' && ( (printf 'xboard\\n'; sleep 1; printf 'quit\\n') | '" +
                                DROGUN_BINARY + "' > output.txt & pid=$!; sleep 0.4; kill -INT $pid; wait $pid )";
    // The signal goes out at 0.4 s, while "quit" is written only after 1 s. $! is the last process
    // of the pipeline, the engine, so both kill and wait act on it and its exit status becomes the
    // shell's.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    // An engine killed by the interrupt would show here as 130, the shell's 128 plus signal number
    // 2.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The logged "quit" shows that the engine still read input after the signal and did not merely
    // stop with status 0.
    EXPECT_EQ(dir.readFile("Drogun.log"), "::cmd:: quit\n");
}

}  // namespace
