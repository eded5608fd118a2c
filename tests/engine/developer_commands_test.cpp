// The developer's commands, end to end through the binary: the board and its FEN, the
// evaluation's terms, and perft split by root move with the published counts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/bench_signatures.h"
#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/handshake.h"

namespace {

// The number after the prefix on the line that starts with it, or -1.
long long numberAfter(const std::string& text, const std::string& prefix) {
    const std::size_t at = text.find("\n" + prefix);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + 1 + prefix.size()));
}

TEST(DeveloperCommands, XboardShowsTheBoardTheEvaluationAndPerft) {
    EngineDirectory dir;
    const EngineRun run = runChecked(dir, "xboard\nnew\nforce\ne2e4\nd\neval\nperft 3\nperft 0\nquit\n");
    const std::string text = "\n" + said(run);
    EXPECT_NE(text.find("\nFen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n | R | N | B | Q | K | B | N | R | 1\n"), std::string::npos) << text;
    // The side to move sees the total with its own sign.
    const long long total = numberAfter(text, "Total");
    const long long own = numberAfter(text, "Side to move");
    EXPECT_EQ(own, -total) << text;
    // perft 3 after 1.e4: the published count, split over Black's 20 replies.
    EXPECT_EQ(numberAfter(text, "Nodes searched: "), 13160) << text;
    EXPECT_EQ(numberAfter(text, "e7e5: "), 835) << text;
    EXPECT_NE(text.find("\nperft needs a depth from 1 to "), std::string::npos) << text;
    // The game was not moved by any of it.
    EXPECT_EQ(text.find("Illegal"), std::string::npos) << text;
}

// UCI: the same commands, "go perft N" in place of "perft N", and "bench" inside the session
// printing what `drogun bench` prints; the session plays on afterwards.
TEST(DeveloperCommands, UciShowsTheBoardPerftAndTheBenchInTheSession) {
    EngineDirectory dir;
    EngineSession engine(dir, {"--uci"});
    engine.send("uci\nposition startpos moves e2e4 e7e5\nd\neval\ngo perft 3\nbench 5\nisready\n");
    std::string seen;
    ASSERT_TRUE(engine.readUntil("readyok", 300, &seen)) << seen;
    const std::string text = "\n" + seen;
    EXPECT_NE(text.find("\nFen: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\n"), std::string::npos)
        << text;
    EXPECT_EQ(numberAfter(text, "Side to move"), numberAfter(text, "Total")) << text;
    // perft 3 after 1.e4 e5, as Stockfish counts it.
    EXPECT_EQ(numberAfter(text, "Nodes searched: "), 24825) << text;
    // The bench's summary line, as OpenBench's clients read it.
    EXPECT_NE(text.find("\n" + std::to_string(benchSignature(5)) + " nodes "), std::string::npos) << text;
    engine.send("position startpos moves e2e4\ngo depth 3\n");
    const std::optional<std::string> best = engine.readUntil("bestmove ", 120, &seen);
    ASSERT_TRUE(best.has_value()) << seen;
    EXPECT_NE(*best, "bestmove 0000");
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(120), 0);
}

}  // namespace
