#include "search/game_history.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/position.h"
#include "book/game_setup.h"
#include "search/game_history.h"
#include "movegen/legal_moves.h"
#include "notation/setup.h"
#include "search/draw.h"

namespace {

// The repetition and fifty-move rules over the whole game, however long: what the ply stack
// would answer if it had no bound.
struct FullHistory {
    std::vector<HashKey> keys;
    std::vector<int> fifty;

    bool drawn(int repeats) const {
        const int f = fifty.back();
        if (f < 4) return false;
        if (f > 99) return true;
        int count = 0;
        for (std::ptrdiff_t i = std::ptrdiff_t(keys.size()) - 3, c = fifty[std::size_t(i)]; c >= 0 && i >= 0;
             i -= 2, c -= 2)
            if (keys[std::size_t(i)] == keys.back() && ++count == repeats) return true;
        return false;
    }
};

bool isPawnMove(Move move) {
    const PieceCode man = position.board[moveFrom(move)];
    return man == WhitePawn || man == BlackPawn;
}

// A long game of mostly reversible moves that often go back and forth, with a pawn move or a
// capture now and then, and one stretch of more than a hundred reversible half-moves.
TEST(GameHistory, ALongGameKeepsRoomAndDrawDetectionAnswersAsOverTheWholeGame) {
    ASSERT_TRUE(SetupPosition(initialFen));
    FullHistory history{{currentPly->key}, {0}};
    std::mt19937 random(20240611);
    Move lastOwn[2] = {NoMove, NoMove};
    int compactions = 0;
    int nextIrreversible = 40;

    for (int ply = 0; ply < 2600; ++ply) {
        Move moves[MoveListCapacity];
        const int count = legalMoves(moves);
        if (count == 0) break;  // mate or stalemate

        std::vector<Move> reversible, irreversible;
        for (int i = 0; i < count; ++i)
            (moveKind(moves[i]) == Quiet && !isPawnMove(moves[i]) ? reversible : irreversible).push_back(moves[i]);
        const bool longStretch = ply > 1200 && ply < 1400;
        Move chosen = NoMove;
        if (!irreversible.empty() && (reversible.empty() || (ply >= nextIrreversible && !longStretch))) {
            chosen = irreversible[random() % irreversible.size()];
            nextIrreversible = ply + 10 + int(random() % 110);
        } else {
            chosen = reversible[random() % reversible.size()];
            // Going back where the man came from makes repetitions.
            const Move back = makeMoveCode(moveTo(lastOwn[sideToMove]), moveFrom(lastOwn[sideToMove]));
            if (lastOwn[sideToMove] != NoMove && random() % 2 == 0 && isLegalMove(back)) chosen = back;
        }
        lastOwn[sideToMove] = chosen;

        const PlyState* before = currentPly;
        ASSERT_TRUE(CommitGameMove(chosen));
        if (currentPly < before) ++compactions;
        ASSERT_LE(currentPly - plyStack, PlyStackCount - 1 - SearchStackRoom) << "ply " << ply;

        history.keys.push_back(currentPly->key);
        history.fifty.push_back(currentPly->fifty);
        ASSERT_EQ(currentPly->key, position.hashKey);
        ASSERT_EQ(isDraw(1), history.drawn(1)) << "ply " << ply;
        ASSERT_EQ(isDraw(2), history.drawn(2)) << "ply " << ply;
    }
    EXPECT_GE(compactions, 2);
    EXPECT_GT(history.keys.size(), 1800u);
}

// Ply stacks built by hand, each with the earlier occurrence of the current position where it
// is hardest to keep: at the farthest entry the look back reaches. Search plies pushed above
// the game's position ask too, as they would during the next search.
struct StackCase {
    int fifty;                    // of the current entry
    std::vector<int> repeatsBack; // distances of earlier occurrences of the current position
    std::vector<int> searchLine;  // fifty counters of search plies above (0: irreversible move)
};

// The answers of isDraw(1) and isDraw(2) at the current entry and at each search ply above it,
// each search ply repeating the position the same distance back as its own number of plies.
std::vector<int> drawAnswers(const StackCase& c) {
    std::vector<int> answers;
    PlyState* const game = currentPly;
    for (std::size_t up = 0; up <= c.searchLine.size(); ++up) {
        currentPly = game + up;
        answers.push_back(isDraw(1) + 2 * isDraw(2));
    }
    currentPly = game;
    return answers;
}

void pushSearchLine(const StackCase& c) {
    for (std::size_t up = 1; up <= c.searchLine.size(); ++up) {
        currentPly[up].fifty = std::uint16_t(c.searchLine[up - 1]);
        // Each search position occurred 2 x up plies before it, when the stretch allows. Near
        // the bottom of the stack that entry would lie below it: a key no entry holds stands in.
        const std::ptrdiff_t earlier = (currentPly - plyStack) - std::ptrdiff_t(up);
        currentPly[up].key = earlier >= 0 ? plyStack[earlier].key : HashKey(0);
    }
}

TEST(GameHistory, DroppingDeadEntriesKeepsEveryRepetitionDrawDetectionCanReach) {
    const StackCase cases[] = {
        {98, {98}, {}},            // the entry after the last irreversible move
        {98, {98, 96}, {99, 100}}, // then the search passes a hundred
        {60, {60, 30}, {61, 62, 0, 1}},
        {3, {}, {4, 5, 6, 7}},
        {99, {98}, {100}},
        {100, {100}, {101}},       // drawn by the count alone, before and after
        {500, {100, 200}, {501, 0, 1, 2, 3, 4}},
        {900, {2, 4, 6}, {0, 1, 2, 3}},
    };
    constexpr std::ptrdiff_t Current = PlyStackCount - SearchStackRoom;  // just too high
    std::mt19937_64 random(7);
    for (const StackCase& c : cases) {
        ASSERT_TRUE(SetupPosition(initialFen));
        // Older stretches before the current one, each starting at 0.
        const std::ptrdiff_t lastIrreversible = Current - c.fifty;
        for (std::ptrdiff_t i = 0; i <= Current; ++i) {
            plyStack[i].key = random();
            plyStack[i].fifty = std::uint16_t(i >= lastIrreversible ? i - lastIrreversible : i % 37);
        }
        for (const int back : c.repeatsBack) plyStack[Current - back].key = plyStack[Current].key;
        currentPly = plyStack + Current;
        pushSearchLine(c);
        const std::vector<int> before = drawAnswers(c);

        keepRoomForSearch();
        EXPECT_LE(currentPly - plyStack, FarthestLookBack) << c.fifty;
        EXPECT_EQ(currentPly->fifty, c.fifty);
        pushSearchLine(c);
        EXPECT_EQ(drawAnswers(c), before) << "fifty " << c.fifty;
        EXPECT_TRUE(before[0] != 0 || c.repeatsBack.empty()) << "the case must test something";
    }
    ASSERT_TRUE(SetupPosition(initialFen));
}

}  // namespace
