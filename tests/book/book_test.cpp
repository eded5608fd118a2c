// Loading book files into the transposition table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "board/zobrist.h"
#include "book/book.h"
#include "book/game_setup.h"
#include "book/opening_line.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "notation/setup.h"
#include "search/search_plies.h"
#include "search/transposition.h"
#include "support/engine_process.h"

namespace {

using Line = std::vector<Move>;

Line lineOf(const char* text) {
    OpeningLine line;
    EXPECT_TRUE(ReadOpeningLine(text, line)) << text;
    return Line(line.moves, line.moves + line.length);
}

std::string record(const Line& line) {
    std::string bytes(1, char(line.size()));
    for (const Move move : line) {
        bytes += char(move & 0xFF);
        bytes += char(move >> 8);
    }
    return bytes;
}

// The book move the engine's probe would find for the current position.
Move bookMove() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryGeneration(*entry) != 0) return NoMove;
    return entryMove(*entry);
}

// The book move of every position along the line, the initial position first; the line is
// played and taken back.
Line bookMovesAlong(const Line& line) {
    Line found;
    ScoredMove list[MoveListCapacity];
    for (const Move move : line) {
        found.push_back(bookMove());
        // The generator goes first, as before any move: it confirms a pending castling.
        moveGenerators[2 * AllMoves + sideToMove](list, nullptr);
        writeSnapshot(*plyCursor);
        makeMove(move, *plyCursor);
        ++plyCursor;
    }
    found.push_back(bookMove());
    for (auto move = line.rbegin(); move != line.rend(); ++move) {
        --plyCursor;
        unmakeMove(*move, *plyCursor);
    }
    return found;
}

// The book moves a stored line leaves: its own, and none after its last move (as long as no
// other line goes on from there).
Line stored(const Line& line) {
    Line expected = line;
    expected.push_back(NoMove);
    return expected;
}

// What follows the initial position, which all lines share.
Line afterFirst(const Line& moves) { return Line(moves.begin() + 1, moves.end()); }

// A seed whose draw picks the record with this count out of `announced`.
std::uint32_t seedDrawing(long long announced, long long drawn) {
    for (std::uint32_t seed = 0;; ++seed)
        if (DrawBookRecord(announced, seed) == drawn) return seed;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        plyCursor = searchPlies;
        ASSERT_TRUE(SetupPosition(initialFen));
        ASSERT_EQ(position.hashKey, InitialPositionKey);
        std::memcpy(&before, &position, sizeof before);
        lineA = lineOf("e4 e5 Nf3 Nc6");
        lineB = lineOf("e4 c5 Nf3 d6");
        lineC = lineOf("d4 d5 c4");
        lineD = lineOf("c4 e5 Nc3");
        knightShuffle = lineOf("Nf3 Nf6 Ng1 Ng8");
    }

    // Loads the content as a book file with the given seed.
    bool load(const std::string& content, std::uint32_t seed = 1) {
        dir.writeFile("Drogun.book", content);
        return LoadBook((dir.path() / "Drogun.book").c_str(), seed);
    }

    void expectPositionUnchanged() const {
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
        EXPECT_EQ(plyCursor, searchPlies);
        EXPECT_EQ(currentPly, plyStack);
        EXPECT_EQ(sideToMove, White);
    }

    EngineDirectory dir;
    Position before;
    Line lineA, lineB, lineC, lineD, knightShuffle;
};

TEST_F(BookTest, ALineBecomesSlotAEntriesOfGenerationZeroAlongItsPositions) {
    ASSERT_TRUE(load("1\n" + record(lineA)));
    expectPositionUnchanged();
    EXPECT_EQ(bookMovesAlong(lineA), stored(lineA));

    // Each entry keeps its key and move and has every other bit of data at 0.
    const HashEntry& entry = ttBucket().slotA;
    EXPECT_EQ(entry.keyMove, (std::uint32_t(InitialPositionKey) & 0xFFFF0000u) | lineA[0]);
    EXPECT_EQ(entry.keyHigh, std::uint32_t(InitialPositionKey >> 32));
    EXPECT_EQ(entry.data, 0u);
}

TEST_F(BookTest, SixtyFourMovesFitALine) {
    Line longest;
    for (int i = 0; i < 16; ++i) longest.insert(longest.end(), knightShuffle.begin(), knightShuffle.end());
    ASSERT_TRUE(load("1\n" + record(longest)));
    expectPositionUnchanged();
    // The line comes back to the initial position every four moves.
    Line expected = knightShuffle;
    expected.push_back(knightShuffle[0]);
    EXPECT_EQ(bookMovesAlong(knightShuffle), expected);
}

TEST_F(BookTest, TheHeaderMayCarryTextAndTheLastSlotAWriteWins) {
    // Slot A of the initial position held a search result: the book overwrites it, keeping
    // everything but the generation.
    HashEntry& entry = ttBucket().slotA;
    entry = {0x1234, 0x5678, (1u << 9) | 0x85};
    ASSERT_TRUE(load("  1 lines of Drogun's book\r\n" + record(lineC)));
    EXPECT_EQ(entry.keyMove, (std::uint32_t(InitialPositionKey) & 0xFFFF0000u) | lineC[0]);
    EXPECT_EQ(entry.data, 0x85u);
}

TEST_F(BookTest, TheDrawnLineIsStoredLastAndOtherwiseTheLaterLineWins) {
    // File order A, B, C: the records count 3, 2, 1. A and B share e4 and differ after it.
    const std::string book = "3\n" + record(lineA) + record(lineB) + record(lineC);
    const Move e4 = lineA[0], d4 = lineC[0], e5 = lineA[1], c5 = lineB[1];
    const std::pair<Move, Move> firstAndReply[4] = {{}, {d4, c5}, {e4, c5}, {e4, e5}};
    for (long long drawn = 1; drawn <= 3; ++drawn) {
        SetUp();
        ASSERT_TRUE(load(book, seedDrawing(3, drawn))) << drawn;
        const Line alongA = bookMovesAlong(lineA);
        EXPECT_EQ(std::make_pair(alongA[0], alongA[1]), firstAndReply[drawn]) << drawn;
        EXPECT_EQ(afterFirst(bookMovesAlong(lineC)), afterFirst(stored(lineC))) << drawn;
        expectPositionUnchanged();
    }
}

TEST_F(BookTest, TheDrawVariesWithTheSeed) {
    std::set<long long> drawn;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const long long record = DrawBookRecord(5, seed);
        EXPECT_GE(record, 1);
        EXPECT_LE(record, 5);
        drawn.insert(record);
    }
    EXPECT_EQ(drawn.size(), 5u);
    EXPECT_EQ(DrawBookRecord(0, 7), 0);
    EXPECT_EQ(DrawBookRecord(-3, 7), 0);
}

// Failed loads: what stays stored depends on which record is drawn, since the drawn one is
// only stored at the end.
struct FailedLoad {
    const char* name;
    std::string content;
    long long announced;
    long long drawn;
    // Past the initial position, which every line shares: lines whose entries stay, and lines
    // none of whose entries is written.
    std::vector<Line> kept;
    std::vector<Line> missing;
};

TEST_F(BookTest, FailedLoadsKeepTheLinesStoredBeforeTheFailure) {
    const Line illegal = {lineC[0], lineC[1], makeMoveCode(56, 40)};  // the a1 rook jumps to a3
    // 200 legal moves: the buffers hold 64, and the search plies not many more.
    Line shuffle;
    for (int i = 0; i < 50; ++i) shuffle.insert(shuffle.end(), knightShuffle.begin(), knightShuffle.end());
    const std::string tooLong = record(shuffle).replace(0, 1, 1, char(200));
    const Line shuffleStart(knightShuffle.begin(), knightShuffle.begin() + 2);
    const FailedLoad cases[] = {
        {"empty file", "", 0, 0, {}, {lineA}},
        {"header only", "1\n", 1, 1, {}, {lineA}},
        {"no number", "book\n" + record(lineA), 0, 0, {}, {lineA}},
        {"N = 0", "0\n" + record(lineA), 0, 0, {lineA}, {}},
        {"N = 0 only", "0\n", 0, 0, {}, {lineA}},
        {"N one larger, first drawn", "3\n" + record(lineA) + record(lineC), 3, 3, {lineA, lineC}, {}},
        {"N one larger, missing drawn", "3\n" + record(lineA) + record(lineC), 3, 1, {lineA, lineC}, {}},
        {"N one smaller", "1\n" + record(lineA) + record(lineC), 1, 1, {lineA, lineC}, {}},
        {"drawn line empty", "2\n" + record(lineA) + record({}), 2, 1, {lineA}, {}},
        {"truncated", "2\n" + record(lineA) + record(lineC).substr(0, 4), 2, 2, {lineA}, {lineC}},
        {"truncated drawn", "2\n" + record(lineA) + record(lineC).substr(0, 4), 2, 1, {lineA}, {lineC}},
        {"count byte 200", "2\n" + record(lineA) + tooLong, 2, 1, {lineA}, {shuffleStart}},
        {"count byte 200, first drawn", "2\n" + record(lineA) + tooLong, 2, 2, {}, {lineA, shuffleStart}},
        {"illegal move", "3\n" + record(lineA) + record(illegal) + record(lineD), 3, 1, {lineA}, {lineC, lineD}},
        {"illegal drawn", "3\n" + record(lineA) + record(illegal) + record(lineD), 3, 2, {lineA, lineD}, {lineC}},
    };
    for (const FailedLoad& c : cases) {
        SetUp();
        EXPECT_FALSE(load(c.content, seedDrawing(c.announced, c.drawn))) << c.name;
        expectPositionUnchanged();
        for (const Line& line : c.kept)
            EXPECT_EQ(afterFirst(bookMovesAlong(line)), afterFirst(stored(line))) << c.name;
        for (const Line& line : c.missing)
            EXPECT_EQ(afterFirst(bookMovesAlong(line)), Line(line.size(), NoMove)) << c.name;
    }
}

TEST_F(BookTest, AMissingFileFailsAndIsNotCreated) {
    const std::filesystem::path missing = dir.path() / "Drogun.book";
    EXPECT_FALSE(LoadBook(missing.c_str(), 1));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(BookTest, OnlyTheInitialPositionLoadsTheBook) {
    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"));
    EXPECT_FALSE(load("1\n" + record(lineA)));
    EXPECT_EQ(ttLookup(), nullptr);
}

TEST_F(BookTest, StoreBookLineRefusesAMoveThatIsNotGeneratedOrExposesItsKing) {
    // The castling is not generated with the knight and bishop still at home.
    const Line notGenerated = {lineA[0], lineA[1], makeMoveCode(60, 62, CastleWhiteShort)};
    // a7a6 ignores the check of Qh5; the next move finds that the king could be taken.
    Line exposing = lineOf("e4 f6 Qh5");
    exposing.push_back(makeMoveCode(8, 16));
    exposing.push_back(makeMoveCode(62, 45));
    for (const Line& line : {notGenerated, exposing}) {
        EXPECT_FALSE(StoreBookLine(line.data(), int(line.size())));
        expectPositionUnchanged();
        EXPECT_EQ(bookMovesAlong(Line(line.begin(), line.end() - 1)), Line(line.size(), NoMove));
    }
}

}  // namespace
