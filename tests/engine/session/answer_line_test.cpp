// The move the engine plays is where its last thinking line began, whatever the move came from:
// through the xboard door with "post" (the UCI door's own tests check "info" before
// "bestmove").
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"
#include "support/referee.h"
#include "support/source_tree.h"

namespace {

constexpr int ReplyTimeout = 120;
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads to the engine's move; the first SAN move of the last thinking line before it must be
// that move, played from the position of `fen`.
void expectMoveOpensLastLine(EngineSession& engine, const char* fen, const std::string& what) {
    static const std::regex thinking(R"(^(\d+) (-?\d+) (\d+) (\d+) (\S+).*$)");
    std::string seen;
    const std::optional<std::string> move = engine.readUntil("move ", ReplyTimeout, &seen);
    ASSERT_TRUE(move) << what << ": no move\n" << seen;
    std::string first;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, thinking)) first = match[5].str();
    }
    ASSERT_FALSE(first.empty()) << what << ": no thinking line before the move\n" << seen;
    ASSERT_TRUE(referee::setUp(fen));
    EXPECT_EQ(referee::coordinateOf(first), move->substr(5)) << what << "\n" << seen;
}

TEST(AnswerLine, BookMoveAndMoveNowOpenTheLastLine) {
    EngineDirectory dir;
    std::filesystem::copy_file(SourceDir / "data" / "Drogun.book", dir.path() / "Drogun.book");
    EngineSession engine(dir);
    engine.send("xboard\nprotover 2\npost\nnew\ngo\n");
    expectMoveOpensLastLine(engine, StartFen, "book move");
    // Moved at once, before any iteration of a long search has ended.
    const char* middlegame = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    engine.send(std::string("force\nsetboard ") + middlegame + "\nst 60\ngo\n?\n");
    expectMoveOpensLastLine(engine, middlegame, "move now");
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
}

}  // namespace
