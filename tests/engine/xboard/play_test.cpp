// The engine playing, end to end: the real binary fed a whole input, its moves checked by a
// referee game kept with the engine's own rules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/handshake.h"
#include "support/referee.h"

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The one "move ..." line the engine said, as its move text.
std::string onlyMove(const std::string& text) {
    const std::size_t at = text.find("move ");
    if (at != 0 && (at == std::string::npos || text[at - 1] != '\n')) return "";
    const std::size_t end = text.find('\n', at);
    EXPECT_EQ(text.find("move ", end), std::string::npos) << "a second move in " << text;
    return text.substr(at + 5, end - at - 5);
}

// Plays the moves from the position and then the engine's move; false when any is not legal.
bool legalLine(const char* fen, const std::vector<std::string>& moves, const std::string& reply) {
    if (!referee::setUp(fen)) return false;
    for (const std::string& move : moves)
        if (!referee::play(move)) return false;
    return referee::play(reply);
}

TEST(Play, TheEngineAnswersAMoveAfterNewAndMovesOnGo) {
    EngineDirectory dir;
    const EngineRun asBlack = runChecked(dir, "xboard\nprotover 2\nnew\nlevel 40 5 0\ntime 1000\notim 1000\ne2e4\n");
    const std::string reply = onlyMove(said(asBlack));
    EXPECT_TRUE(legalLine(StartFen, {"e2e4"}, reply)) << said(asBlack);
    EXPECT_NE(asBlack.log.find("move " + reply + "\tscore: "), std::string::npos) << asBlack.log;

    const EngineRun asWhite = runChecked(dir, "xboard\nnew\ntime 1000\notim 1000\ngo\n");
    EXPECT_TRUE(legalLine(StartFen, {}, onlyMove(said(asWhite)))) << said(asWhite);
}

TEST(Play, MovesInForceModeOrBeforeNewArePlayedWithoutReply) {
    EngineDirectory dir;
    // Before "new" the engine is in force mode on the initial position.
    const EngineRun beforeNew = runChecked(dir, "xboard\ne2e4\ne7e5\nquit\n");
    EXPECT_EQ(beforeNew.output, Features);
    EXPECT_EQ(beforeNew.log.find("Illegal"), std::string::npos) << beforeNew.log;

    const EngineRun forced = runChecked(dir, "xboard\nnew\nforce\ne2e4\ne7e5\ng1f3\nquit\n");
    EXPECT_EQ(said(forced), "");

    // The moves were played: "go" answers for the side they leave to move.
    const EngineRun thenGo = runChecked(dir, "xboard\ne2e4\ne7e5\ntime 1000\notim 1000\ngo\n");
    EXPECT_TRUE(legalLine(StartFen, {"e2e4", "e7e5"}, onlyMove(said(thenGo)))) << said(thenGo);
}

TEST(Play, AnIllegalMoveIsRefusedAndChangesNothing) {
    EngineDirectory dir;
    const EngineRun run =
        runChecked(dir, "xboard\nnew\ntime 1000\notim 1000\ne2e5\ne1g1\ne7e5\ne2e4\n");
    const std::string text = said(run);
    EXPECT_EQ(text.find("Illegal move: e2e5\nIllegal move: e1g1\nIllegal move: e7e5\nmove "), 0u) << text;
    EXPECT_TRUE(legalLine(StartFen, {"e2e4"}, onlyMove(text))) << text;
    EXPECT_NE(run.log.find("-M: Illegal move: e2e5\n"), std::string::npos);
}

// A setup that failed leaves no kings to play with: the GUI is told, and every command that
// needs a position says so until the next good setup.
TEST(Play, NothingIsPlayedInARejectedPosition) {
    // No kings, and setups where the side to move could take the opponent's king: neither can
    // come from a game, and "go" must neither search them nor announce a result.
    const char* const rejected[] = {"8/8/8/8/8/8/8/8 w - -", "7k/8/6KQ/8/8/8/8/8 w - -",
                                    "8/8/8/8/8/6kq/8/7K b - -", "8/8/8/8/8/8/4k3/4K3 w - -"};
    for (const char* fen : rejected) {
        EngineDirectory dir;
        const EngineRun run = runChecked(
            dir, std::string("xboard\nsetboard ") + fen + "\ngo\ne2e4\nnew\ngo\n");
        const std::string text = said(run);
        EXPECT_NE(run.log.find("-M: tellusererror Illegal position\n"), std::string::npos) << fen;
        EXPECT_EQ(text.find("tellusererror Illegal position\n"
                            "Error (no position; set one up first): go\n"
                            "Error (no position; set one up first): e2e4\nmove "),
                  0u) << fen << ":\n" << text;
        EXPECT_TRUE(legalLine(StartFen, {}, onlyMove(text))) << fen << ":\n" << text;
    }
}

struct EndCase {
    const char* name;
    const char* fen;
    const char* expected;  // everything the engine says after "go"
};

// Positions where the engine's turn ends the game, with or without a move of its own.
TEST(Play, TheEndOfAGameIsAnnouncedWithItsResultLine) {
    const EndCase cases[] = {
        {"white mated", "6k1/5ppp/8/8/8/8/5PPP/r5K1 w - -", "0-1 {Drogun mated 0}\n"},
        {"black mated", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", "1-0 {Drogun mated 0}\n"},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - -", "1/2-1/2 {Draw by stalemate (1)}\n"},
        {"bare kings", "8/8/8/8/8/1k6/8/Kr6 w - -", "move a1b1\n1/2-1/2 {Draw by ...(3)}\n"},
    };
    EngineDirectory dir;
    for (const EndCase& c : cases) {
        const EngineRun run =
            runChecked(dir, std::string("xboard\nsetboard ") + c.fen + "\ntime 1000\notim 1000\ngo\n");
        EXPECT_EQ(said(run), c.expected) << c.name;
    }
}

TEST(Play, AMateInOneIsPlayedAndAnnounced) {
    const EndCase cases[] = {
        {"white mates", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "move a1a8\n1-0 {Drogun mates 1}\n"},
        {"black mates", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", "move a8a1\n0-1 {Drogun mates 1}\n"},
    };
    EngineDirectory dir;
    for (const EndCase& c : cases) {
        const EngineRun run =
            runChecked(dir, std::string("xboard\nsetboard ") + c.fen + "\ntime 1000\notim 1000\ngo\n");
        EXPECT_EQ(said(run), c.expected) << c.name;
    }
}

// More game moves than the ply stack has entries: the history is cut down to what draw
// detection can still reach, and the game goes on.
TEST(Play, ALongGameOutgrowsThePlyStackAndGoesOn) {
    std::string input = "xboard\nnew\nforce\n";
    for (int i = 0; i < 400; ++i) input += "g1f3\ng8f6\nf3g1\nf6g8\n";
    // The game is drawn by rule already: the engine claims it; told to play on all the same,
    // it does.
    input += "time 1000\notim 1000\ngo\ngo\n";
    EngineDirectory dir;
    const EngineRun run = runChecked(dir, input);
    const std::string text = said(run);
    ASSERT_EQ(text.find("1/2-1/2 {Draw by fifty moves rule}\nmove "), 0u) << text;
    EXPECT_TRUE(legalLine(StartFen, {}, onlyMove(text))) << text;
    EXPECT_EQ(run.log.find("Illegal"), std::string::npos);
}

}  // namespace

namespace {

// Checkmate ends the game at once, also on the hundredth reversible half-move: Ra8# is no
// fifty-move draw, and the engine once played Rh1 and claimed one.
TEST(Play, AMateOnTheHundredthHalfMoveIsPlayedAndWins) {
    EngineDirectory dir;
    const EngineRun run =
        runChecked(dir, "xboard\nprotover 2\nsetboard 6k1/8/6K1/8/8/8/8/R7 w - - 99 100\nst 0.5\ngo\n");
    const std::string text = said(run);
    EXPECT_NE(text.find("move a1a8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1-0"), std::string::npos) << text;
    EXPECT_EQ(text.find("1/2-1/2"), std::string::npos) << text;

    // The same mate played by the GUI: the mated engine says it lost, and claims no draw.
    const EngineRun mated = runChecked(
        dir, "xboard\nprotover 2\nsetboard 6k1/8/6K1/8/8/8/8/R7 w - - 99 100\nforce\na1a8\ngo\n");
    EXPECT_EQ(said(mated), "1-0 {Drogun mated 0}\n");
}

}  // namespace
