// SAN of moves and lines, as GUIs show a principal variation and PGN readers accept it.
#include "movegen/san_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/game_setup.h"
#include "movegen/played_line.h"
#include "notation/move_text.h"

namespace {

// The codes of coordinate moves ("e2e4 e7e5"), each read in the position the ones before it
// lead to; a word that cannot be played there keeps its code and leaves the position as it is.
std::vector<Move> movesOf(const char* text) {
    std::vector<Move> moves;
    PlayedLine line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        moves.push_back(ParseMove(word.c_str()));
        line.play(moves.back());
    }
    return moves;
}

std::string sanOf(const char* text) {
    const std::vector<Move> moves = movesOf(text);
    return SanLine(moves.data(), int(moves.size()));
}

struct SanCase {
    const char* fen;
    const char* moves;  // coordinate moves from the position
    const char* san;
};

TEST(SanText, LinesReadAsAPersonWritesThem) {
    const SanCase cases[] = {
        // Pieces, pawn captures, checks.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 d7d5 e4d5 d8d5 b1c3 d5e5",
         "e4 d5 exd5 Qxd5 Nc3 Qe5+"},
        // Fool's mate.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "f2f3 e7e5 g2g4 d8h4",
         "f3 e5 g4 Qh4#"},
        // Castling both ways.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e8c8", "O-O O-O-O"},
        // Two knights on one rank name their file, two rooks on one file their rank.
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
        {"4k3/R7/8/8/8/8/8/R3K3 w - - 0 1", "a1a4", "R1a4"},
        // Three queens: file and rank together.
        {"8/8/1k6/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
        // En passant and promotions.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q a7a8n", "axb8=Q+"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", "a8=N"},
        // A pinned knight does not count as a rival.
        {"4k3/8/8/8/1b6/8/3N4/R3K1N1 w - - 0 1", "g1f3", "Nf3"},
    };
    for (const SanCase& c : cases) {
        ASSERT_TRUE(SetupPosition(c.fen)) << c.fen;
        const HashKey key = position.hashKey;
        EXPECT_EQ(sanOf(c.moves), c.san) << c.fen << ": " << c.moves;
        EXPECT_EQ(position.hashKey, key) << "the position is left as it was";
    }
}

TEST(SanText, ALineStopsAtAMoveThatIsNotLegal) {
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    // d7d5 could follow e4, but the line has ended before it.
    EXPECT_EQ(sanOf("e2e4 e2e4 d7d5"), "e4");
    const Move none = NoMove;
    EXPECT_EQ(SanLine(&none, 1), "");
    EXPECT_EQ(SanLine(nullptr, 0), "");
}

}  // namespace
