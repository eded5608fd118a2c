// A position that cannot occur, refused by the one setup rule, is told to the GUI by both
// doors; an en-passant square no double step can have made is dropped, and a capture onto it
// is refused. End to end through the binary.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_process.h"
#include "support/handshake.h"

namespace {

// A white pawn on the eighth rank.
constexpr const char* PawnOnLastRank = "P3k3/8/8/8/8/8/8/4K3 w - - 0 1";
// e3 named, but a white pawn still stands on e2: no double step made it.
constexpr const char* ImpossibleEnPassant = "4k3/8/8/8/3pP3/8/4P3/4K3 b - e3 0 1";
// The same men where the double step can have been made.
constexpr const char* PossibleEnPassant = "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1";

std::string runUci(const EngineDirectory& dir, const std::string& input) {
    const EngineRun run = dir.run("uci\n" + input + "isready\nquit\n", 120);
    EXPECT_EQ(run.exitStatus, 0) << input;
    const std::size_t options = run.output.find("uciok\n");
    return options == std::string::npos ? run.output : run.output.substr(options + 6);
}

TEST(SetupMessages, XboardTellsAnIllegalPositionAndRefusesAMoveOntoADroppedSquare) {
    EngineDirectory dir;
    const EngineRun rejected = runChecked(dir, std::string("xboard\nsetboard ") + PawnOnLastRank + "\nquit\n");
    EXPECT_EQ(said(rejected), "tellusererror Illegal position\n");
    EXPECT_NE(rejected.log.find("-M: tellusererror Illegal position\n"), std::string::npos);

    const EngineRun dropped = runChecked(dir, std::string("xboard\nsetboard ") + ImpossibleEnPassant + "\nd4e3\nquit\n");
    EXPECT_EQ(said(dropped), "Illegal move: d4e3\n");
    const EngineRun kept = runChecked(dir, std::string("xboard\nsetboard ") + PossibleEnPassant + "\nd4e3\nquit\n");
    EXPECT_EQ(said(kept), "");
}

TEST(SetupMessages, UciTellsAnIllegalPositionAndRefusesAMoveOntoADroppedSquare) {
    EngineDirectory dir;
    EXPECT_EQ(runUci(dir, std::string("position fen ") + PawnOnLastRank + "\n"),
              "info string illegal position; the position stays\nreadyok\n");
    EXPECT_EQ(runUci(dir, std::string("position fen ") + ImpossibleEnPassant + " moves d4e3\n"),
              "info string illegal move d4e3\nreadyok\n");
    EXPECT_EQ(runUci(dir, std::string("position fen ") + PossibleEnPassant + " moves d4e3\n"), "readyok\n");
}

}  // namespace
