#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "board/position.h"
#include "board/zobrist.h"
#include "notation/setup.h"
#include "search/draw.h"
#include "search_fixture.h"

namespace {

constexpr Square F3 = 45, F6 = 21, H5 = 31, G4 = 38, D1 = 59, D8 = 3, E2 = 52, E3 = 44;

using Placement = std::initializer_list<std::pair<PieceCode, Square>>;

HashKey keyOf(Placement men) {
    HashKey key = 0;
    for (const auto& [code, square] : men) key ^= zobristKeys[code][square];
    return key;
}

struct StackEntry {
    HashKey key;
    int fifty;
};

// Lays the entries on the stack from plyStack[0] up; the last one is the current position.
void fillStack(const std::vector<StackEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        plyStack[i].key = entries[i].key;
        plyStack[i].fifty = std::uint16_t(entries[i].fifty);
    }
    currentPly = &plyStack[entries.size() - 1];
    position.hashKey = currentPly->key;
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPosition();
        position.material = 10;  // two rooks: enough to play on
    }
};

constexpr HashKey K = 0xAAAA, X1 = 0x1111, X2 = 0x2222, X3 = 0x3333, X4 = 0x4444;

struct RepetitionCase {
    const char* name;
    std::vector<StackEntry> stack;
    bool drawOnce, drawTwice;  // isDraw(1), isDraw(2)
};

// clang-format off
const RepetitionCase repetitionCases[] = {
    {"no earlier occurrence",
     {{X1, 0}, {X2, 1}, {X3, 2}, {X4, 3}, {K, 4}}, false, false},
    {"one occurrence four plies back",
     {{K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}}, true, false},
    {"two occurrences",
     {{K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}, {X1, 5}, {X2, 6}, {X3, 7}, {K, 8}}, true, true},
    {"counter below four hides a match",
     {{X1, 0}, {K, 1}, {X2, 2}, {K, 3}}, false, false},
    {"odd distance never counts",
     {{X1, 0}, {K, 1}, {X2, 2}, {K, 3}, {X4, 4}, {K, 5}, {X2, 6}, {X3, 7}, {K, 8}}, false, false},
    {"occurrence before the last irreversible move",
     {{K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {X4, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}}, false, false},
    {"entry right after the irreversible move is visited",
     {{X1, 0}, {X2, 1}, {X3, 2}, {X4, 3}, {K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}}, true, false},
    {"walk ends on an odd counter",
     {{K, 0}, {X1, 0}, {X2, 1}, {X3, 2}, {X4, 3}, {K, 4}, {X1, 5}}, false, false},
    {"hundred reversible half-moves",
     {{X1, 0}, {X2, 99}, {X3, 100}}, true, true},
    {"ninety-nine reversible half-moves",
     {{X1, 0}, {X2, 98}, {X3, 99}}, false, false},
    // A counter larger than the stack is deep must not walk below plyStack[0].
    {"counters deeper than the stack",
     {{K, 4}, {X1, 5}, {K, 6}}, true, false},
    {"counter deeper than the stack, nothing two below",
     {{X1, 5}, {K, 6}}, false, false},
};
// clang-format on

TEST_F(DrawTest, RepetitionsAndTheFiftyMoveCount) {
    for (const RepetitionCase& c : repetitionCases) {
        clearPosition();
        position.material = 10;
        fillStack(c.stack);
        EXPECT_EQ(isDraw(1), c.drawOnce) << c.name;
        EXPECT_EQ(isDraw(2), c.drawTwice) << c.name;
        EXPECT_EQ(currentPly, &plyStack[c.stack.size() - 1]) << c.name;
    }
}

TEST_F(DrawTest, TooLittleMaterialWithoutPawns) {
    struct Case {
        int material;
        PieceCode pawn;  // a pawn of this code on the board, or Empty
        bool drawn;
    };
    const Case cases[] = {
        {0, Empty, true},      {3, Empty, true},       {5, Empty, false},
        {6, Empty, false},     {1, WhitePawn, false},  {1, BlackPawn, false},
        {4, WhitePawn, false},
    };
    for (const Case& c : cases) {
        clearPosition();
        position.material = std::uint8_t(c.material);
        if (c.pawn != Empty) position.pieceSet[c.pawn] = bitOf(E2);
        plyStack[0].fifty = 0;
        EXPECT_EQ(isDraw(1), c.drawn) << c.material << " " << int(c.pawn);
        EXPECT_EQ(isDraw(2), c.drawn) << c.material << " " << int(c.pawn);
    }
}

// White: king e1, knight g1; Black: king e8, knight g8. The knights go out and White's
// comes back, so Black's knight returning would repeat the first position.
class DrawAfterMoveTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        position.material = 6;
        whiteKingSquare = E1;
        blackKingSquare = E8;
        position.board[G1] = WhiteKnight;
        position.board[F6] = BlackKnight;
        sideToMove = Black;
        fillStack({
            {keyOf({{WhiteKing, E1}, {BlackKing, E8}, {WhiteKnight, G1}, {BlackKnight, G8}}), 0},
            {keyOf({{WhiteKing, E1}, {BlackKing, E8}, {WhiteKnight, F3}, {BlackKnight, G8}}), 1},
            {keyOf({{WhiteKing, E1}, {BlackKing, E8}, {WhiteKnight, F3}, {BlackKnight, F6}}), 2},
            {keyOf({{WhiteKing, E1}, {BlackKing, E8}, {WhiteKnight, G1}, {BlackKnight, F6}}), 3},
        });
    }
};

TEST_F(DrawAfterMoveTest, KnightReturningRepeatsTheFirstPosition) {
    plyStack[4] = {0xDEAD, 0x0BAD, 77};  // whatever lay above the current entry
    const Move back = makeMoveCode(F6, G8);
    EXPECT_TRUE(isDrawAfterMove(back, 1));
    EXPECT_FALSE(isDrawAfterMove(back, 2));
    EXPECT_FALSE(isDrawAfterMove(makeMoveCode(F6, H5), 1));

    // Nothing of the position or the stack changed.
    EXPECT_EQ(currentPly, &plyStack[3]);
    EXPECT_EQ(plyStack[4].key, 0xDEADu);
    EXPECT_EQ(plyStack[4].move, 0x0BAD);
    EXPECT_EQ(plyStack[4].fifty, 77);
    EXPECT_EQ(position.hashKey, plyStack[3].key);
}

TEST_F(DrawAfterMoveTest, OnlyQuietMovesAreExamined) {
    for (const int kind : {Capture, EnPassant, PromoteQueen, PromoteBishop, CapturePromoteKnight,
                           CastleBlackShort, CastleBlackLong}) {
        EXPECT_FALSE(isDrawAfterMove(makeMoveCode(F6, G8, kind), 1)) << kind;
    }
}

TEST_F(DrawAfterMoveTest, KingMovesUseTheKingsKey) {
    // Replace the knight dance by a king dance: Kd1, Kd8, Ke1, and Black's king going back.
    position.board[G1] = Empty;
    position.board[F6] = Empty;
    blackKingSquare = D8;
    fillStack({
        {keyOf({{WhiteKing, E1}, {BlackKing, E8}}), 0},
        {keyOf({{WhiteKing, D1}, {BlackKing, E8}}), 1},
        {keyOf({{WhiteKing, D1}, {BlackKing, D8}}), 2},
        {keyOf({{WhiteKing, E1}, {BlackKing, D8}}), 3},
    });
    EXPECT_TRUE(isDrawAfterMove(makeMoveCode(D8, E8), 1));
}

TEST_F(DrawAfterMoveTest, PawnMoveRestartsTheCountAndAnyOtherManAdvancesIt) {
    position.board[E3] = BlackPawn;
    blackPawns = bitOf(E3);
    position.material = 7;
    plyStack[3].fifty = 99;
    EXPECT_TRUE(isDrawAfterMove(makeMoveCode(F6, G4), 2));  // hundredth half-move
    EXPECT_FALSE(isDrawAfterMove(makeMoveCode(E3, E3 + 8), 2));
}

TEST_F(DrawAfterMoveTest, NoRoomAboveTheTopOfTheStack) {
    // Were there room, the knight's return would find the first position two entries down.
    plyStack[PlyStackCount - 2] = plyStack[0];
    plyStack[PlyStackCount - 1] = plyStack[3];
    currentPly = &plyStack[PlyStackCount - 1];
    EXPECT_FALSE(isDrawAfterMove(makeMoveCode(F6, G8), 1));
}


// The rule a door may claim by, told apart; the search plays on in all of them.
TEST_F(DrawTest, TheRuleThatHasDrawnTheGame) {
    struct Case {
        const char* name;
        int material;
        std::vector<StackEntry> stack;
        DrawRule rule;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", 10, {{X1, 0}, {X2, 1}, {X3, 2}, {X4, 3}, {K, 4}}, DrawRule::None},
        {"second occurrence", 10, {{K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}}, DrawRule::None},
        {"third occurrence", 10,
         {{K, 0}, {X1, 1}, {X2, 2}, {X3, 3}, {K, 4}, {X1, 5}, {X2, 6}, {X3, 7}, {K, 8}},
         DrawRule::Repetition},
        {"ninety-nine half-moves", 10, {{X1, 98}, {X2, 99}}, DrawRule::None},
        {"a hundred half-moves", 10, {{X1, 99}, {X2, 100}}, DrawRule::FiftyMoves},
        {"a hundred half-moves and a third occurrence", 10,
         {{K, 92}, {X1, 93}, {X2, 94}, {X3, 95}, {K, 96}, {X1, 97}, {X2, 98}, {X3, 99}, {K, 100}},
         DrawRule::FiftyMoves},
        {"bare kings", 0, {{X1, 0}}, DrawRule::BareMaterial},
        {"a single bishop after a hundred half-moves", 3, {{X1, 99}, {X2, 100}}, DrawRule::BareMaterial},
    };
    // clang-format on
    for (const Case& c : cases) {
        clearPosition();
        position.material = std::uint8_t(c.material);
        fillStack(c.stack);
        EXPECT_EQ(gameDrawRule(), c.rule) << c.name;
        EXPECT_EQ(isDraw(2), c.rule != DrawRule::None) << c.name;
    }
}

// A position set up from a FEN goes on from the FEN's half-move clock; an EPD, whose
// operations stand where the clock would, starts from 0.
TEST(FenHalfMoveClock, StartsTheFiftyMoveCount) {
    struct Case {
        const char* text;
        int fifty;
    };
    const Case cases[] = {
        {"7k/8/8/8/4K3/8/2Q5/8 w - - 99 80", 99},
        {"7k/8/8/8/4K3/8/2Q5/8 w - - 100 80", 100},
        {"7k/8/8/8/4K3/8/2Q5/8 w - - 65535 80", 100},
        {"7k/8/8/8/4K3/8/2Q5/8 w - - 12", 12},
        {"7k/8/8/8/4K3/8/2Q5/8 w - -  7  9", 7},
        {"7k/8/8/8/4K3/8/2Q5/8 w - -", 0},
        {"7k/8/8/8/4K3/8/2Q5/8 w - - bm Qc8+; id \"x\";", 0},
        {"7k/8/8/8/4K3/8/2Q5/8 w - - 7x 80", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", 0},
        {"r3k3/8/8/8/3pP3/8/8/4K2R b Kq e3 4 30", 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlacePosition(c.text)) << c.text;
        EXPECT_EQ(plyStack[0].fifty, c.fifty) << c.text;
        EXPECT_EQ(gameDrawRule(), c.fifty == 100 ? DrawRule::FiftyMoves : DrawRule::None) << c.text;
    }

    // At 99 the position is not drawn yet, but the queen's next move completes the hundred.
    ASSERT_TRUE(PlacePosition("7k/8/8/8/4K3/8/2Q5/8 w - - 99 80"));
    EXPECT_FALSE(isDraw(2));
    EXPECT_TRUE(isDrawAfterMove(makeMoveCode(50, 42), 2));  // c2c3
}

}  // namespace

namespace {

class UpcomingRepetitionTest : public SearchFixture {};

// Black to move, one knight's move from the initial position. The stack's entries from the
// root index up are the search's line, those below it the game's.
TEST_F(UpcomingRepetitionTest, AMoveBackToAPositionTheGameMakesARepetition) {
    const std::vector<const char*> twice = {"b1c3", "b8c6", "c3b1", "c6b8", "g1f3", "g8f6", "f3g1"};
    const std::vector<const char*> once = {"g1f3", "g8f6", "f3g1"};
    struct Case {
        const char* name;
        const std::vector<const char*>* moves;
        std::uint8_t repeats;
        std::ptrdiff_t rootIndex;
        bool found;
    };
    const Case cases[] = {
        {"twice in the game", &twice, 2, 6, true},
        {"twice, once in the game and once on the line", &twice, 2, 2, true},
        {"twice, both on the line", &twice, 2, 0, false},
        {"once in the game, two asked for", &once, 2, 2, false},
        {"once in the game, one asked for", &once, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(initialFen);
        for (const char* move : *c.moves) playGameMove(move);
        EXPECT_EQ(canRepeatGamePosition(c.repeats, c.rootIndex), c.found);
    }
    // A pawn move in between: nothing before it comes back.
    setUpFen(initialFen);
    for (const char* move : {"b1c3", "b8c6", "c3b1", "c6b8", "g1f3", "g8f6", "e2e3", "f6g8", "f3g1"})
        playGameMove(move);
    EXPECT_FALSE(canRepeatGamePosition(1, 8));
}

}  // namespace
