// The developer's commands, end to end through the binary: the board and its FEN, the
// evaluation's terms, and perft split by root move with the published counts.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_process.h"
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

}  // namespace
