// What each option of the table does, through both doors of the real binary: OwnBook, Log,
// Clear Hash and Move Overhead.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/source_tree.h"
#include "support/text_lines.h"

namespace {

constexpr int ReplyTimeout = 60;

// The move's budget as the Log tells it: "-M: time for the move: N ms ...".
std::string budgetLine(const std::string& log) {
    const std::size_t at = log.find("-M: time for the move: ");
    return at == std::string::npos ? std::string() : log.substr(at, log.find(',', at) - at);
}

// OwnBook off: the engine searches the book's position instead of playing from the book.
TEST(SessionOptions, OwnBookOffUnderXboardStopsBookMoves) {
    EngineDirectory dir;
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    for (const char* setting : {"", "option OwnBook=1\n", "option OwnBook=0\n"}) {
        const bool bookOff = std::string(setting) == "option OwnBook=0\n";
        const EngineRun run = runLikeAGui(dir, {{std::string(setting) + "new\nsd 3\ngo\n", true}});
        EXPECT_EQ(run.log.find("-M: move(book): ") == std::string::npos, bookOff) << setting << run.log;
        EXPECT_EQ(run.log.find("-E:N=") != std::string::npos, bookOff) << setting;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    }
}

// Log off leaves no file behind, in either door; turned on again it writes a fresh one.
TEST(SessionOptions, LogOffWritesNoLogFile) {
    struct Case {
        const char* input;
        bool fileLeft;
    };
    const Case cases[] = {
        {"uci\nsetoption name Log value false\nposition startpos\ngo depth 3\nisready\nquit\n", false},
        {"xboard\nprotover 2\noption Log=0\nnew\nsd 3\ngo\nping 1\nquit\n", false},
        {"uci\nsetoption name Log value false\nsetoption name Log value true\nisready\nquit\n", true},
        {"xboard\nprotover 2\noption Log=0\noption Log=1\nping 1\nquit\n", true},
    };
    for (const Case& c : cases) {
        EngineDirectory dir;
        const EngineRun run = dir.run(c.input, 120);
        EXPECT_EQ(run.exitStatus, 0) << c.input;
        EXPECT_EQ(std::filesystem::exists(dir.path() / "Drogun.log"), c.fileLeft) << c.input;
        EXPECT_EQ(run.output.find("refused"), std::string::npos) << run.output;
        if (c.fileLeft) {
            // Only what came after it was turned on again.
            EXPECT_EQ(run.log.find("-M: the Log is turned off"), std::string::npos) << run.log;
            EXPECT_NE(run.log.find("-M: the Log is turned on\n::cmd:: "), std::string::npos) << run.log;
        }
    }
}

// Clear Hash empties the table: a search the table had already answered (no nodes) is
// searched again from its first iteration.
TEST(SessionOptions, ClearHashMakesTheNextSearchStartAfresh) {
    EngineDirectory dir;
    EngineSession engine(dir, {"--uci"});
    engine.send("uci\nposition startpos moves e2e4\n");
    const auto firstInfo = [&](const std::string& before) {
        engine.send(before + "go depth 6\n");
        std::string seen;
        EXPECT_TRUE(engine.readUntil("bestmove", ReplyTimeout, &seen)) << seen;
        for (const std::string& line : linesOf(seen))
            if (line.rfind("info depth", 0) == 0) return line.substr(0, line.find(" score"));
        return std::string();
    };
    EXPECT_EQ(firstInfo(""), "info depth 2");
    EXPECT_EQ(firstInfo(""), "info depth 6");  // the table's own verdict
    EXPECT_EQ(firstInfo("setoption name Clear Hash\n"), "info depth 2");
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);

    // Under xboard the book is back at once: the table held it.
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    const EngineRun run = runLikeAGui(dir, {{"new\noption Clear Hash\ngo\n", true}});
    EXPECT_NE(run.log.find("-M: the table is cleared"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("-M: move(book): "), std::string::npos) << run.log;
}

// Move Overhead comes off a move's time on top of the engine's own margin (30 ms before any
// delay is measured): 1000 ms to think keep 970 without it. A value beyond 0 to 5000 is refused
// and changes nothing; the largest still leaves half the fixed time.
TEST(SessionOptions, MoveOverheadIsKeptBackAndBounded) {
    struct Case {
        const char* value;
        const char* budget;
        bool refused;
    };
    const Case cases[] = {
        {"0", "970", false},   {"300", "670", false}, {"5000", "500", false},
        {"5001", "970", true}, {"-1", "970", true},   {"lots", "970", true},
    };
    for (const Case& c : cases) {
        const std::string value = c.value;
        EngineDirectory dir;
        const EngineRun uci =
            dir.run("uci\nsetoption name Move Overhead value " + value + "\nposition startpos\ngo movetime 1000\n", 60);
        EXPECT_EQ(budgetLine(uci.log), std::string("-M: time for the move: ") + c.budget + " ms") << value;
        EXPECT_EQ(uci.output.find("info string option Move Overhead refused: Move Overhead is a time in ms from 0 to "
                                  "5000\n") != std::string::npos,
                  c.refused)
            << uci.output;

        const EngineRun xboard = runLikeAGui(dir, {{"option Move Overhead=" + value + "\nnew\nst 1\ngo\n", true}});
        EXPECT_EQ(budgetLine(xboard.log), std::string("-M: time for the move: ") + c.budget + " ms") << value;
        EXPECT_EQ(xboard.output.find("Error (Move Overhead is a time in ms from 0 to 5000): option Move Overhead=" +
                                     value + "\n") != std::string::npos,
                  c.refused)
            << xboard.output;
    }
}

// A name no option has is told so under xboard, its value read as no move.
TEST(SessionOptions, AnUnknownXboardOptionIsAnError) {
    EngineDirectory dir;
    const EngineRun run = runChecked(dir, "xboard\nnew\nforce\noption Nf3=1\nping 1\nquit\n");
    EXPECT_EQ(said(run), "Error (unknown option): option Nf3=1\npong 1\n");
}

}  // namespace
