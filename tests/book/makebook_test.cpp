// The book builder run as a program, and the book it built for the engine to ship.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "board/position.h"
#include "book/book.h"
#include "book/game_setup.h"
#include "notation/setup.h"
#include "search/search_plies.h"
#include "search/transposition.h"
#include "support/engine_process.h"
#include "support/source_tree.h"

namespace {

// Runs the builder through the shell in a scratch directory, then checks its exit status, both
// output streams and the bytes of the book it leaves. The last test skips the builder and loads
// the shipped book into the transposition table, so it relies on the global position and ply
// cursor being set up first.
struct ToolRun {
    int exitStatus = -1;
    std::string output;
    std::string errors;
};

// The caller's arguments go in unquoted and ahead of the redirections, so they may hold a
// redirection of their own. The status is the tool's own, passed on by the shell; it stays -1 if
// the shell did not exit normally.
ToolRun runMakebook(const EngineDirectory& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.path().string() + "' && '" DROGUN_BINARY_DIR
                                "/drogun-makebook' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ToolRun run;
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.output = dir.readFile("out.txt");
    run.errors = dir.readFile("err.txt");
    return run;
}

// Low byte first, as a book record stores a move. The braces build a string of exactly two
// characters, so a zero byte is kept.
std::string moveBytes(int from, int to, int kind = Quiet) {
    const Move move = makeMoveCode(from, to, kind);
    return {char(move & 0xFF), char(move >> 8)};
}

TEST(Makebook, WritesTheAcceptedLinesAndNamesEachRejectedOne) {
    EngineDirectory dir;
    std::string shuffle;
    // 17 rounds of 4 moves make 68, four more than a record holds.
    for (int i = 0; i < 17; ++i) shuffle += "g1f3 g8f6 f3g1 f6g8 ";
    dir.writeFile("lines.txt",
                  "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O\n"
                  "\n"
                  "1. e4 e5 2. Ke3\n"
                  "1. d4 d5 2. c4 dxc4 3. Qa4+ Nc6 4. Qxc4 Bf5 5. Nc3 Qd7 6. Bg5 O-O-O\r\n"
                  "1. e4 e5 2. Nf3 Nc6 3. Nh4 Nf9\n" +
                  shuffle + "\n");
    const ToolRun run = runMakebook(dir, "lines.txt");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "3 lines written to Drogun.book (1 cut at 64 moves), 2 rejected\n");
    EXPECT_EQ(run.errors, "line 3: no legal move fits: \"Ke3\" in \"1. e4 e5 2. Ke3\"\n"
                          "line 5: cannot read the move: \"Nf9\" in \"1. e4 e5 2. Nf3 Nc6 3. Nh4 Nf9\"\n");

    const std::string book = dir.readFile("Drogun.book");
    // A count byte and 7 moves of 2 bytes: 15 bytes after the 2-byte header.
    const std::string first = std::string(1, char(7)) + moveBytes(52, 36) + moveBytes(12, 28) +
                              moveBytes(62, 45) + moveBytes(1, 18) + moveBytes(61, 34) +
                              moveBytes(6, 21) + moveBytes(60, 62, CastleWhiteShort);
    ASSERT_GE(book.size(), 2 + first.size());
    EXPECT_EQ(book.substr(0, 2 + first.size()), "3\n" + first);
    // The second line ends with black's long castling, the third holds 64 moves.
    EXPECT_EQ(book.size(), 2 + first.size() + 1 + 2 * 12 + 1 + 2 * 64);
    // Byte 40: 2 + 15 for what comes before, 1 for the count, 22 for eleven moves. Finding the
    // castling there shows that the carriage return did not spoil the last word.
    EXPECT_EQ(book.substr(2 + first.size() + 1 + 2 * 11, 2), moveBytes(4, 2, CastleBlackLong));
    EXPECT_EQ(book[2 + first.size() + 1 + 2 * 12], char(64));
}

TEST(Makebook, ReadsStandardInputAndWritesTheNamedBook) {
    EngineDirectory dir;
    dir.writeFile("lines.txt", "e2e4 e7e5\n");
    const ToolRun run = runMakebook(dir, "- mine.book < lines.txt");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "1 lines written to mine.book (0 cut at 64 moves), 0 rejected\n");
    EXPECT_EQ(dir.readFile("mine.book"), "1\n" + std::string(1, char(2)) + moveBytes(52, 36) + moveBytes(12, 28));
}

// A missing file, one with blank lines only, a directory and no argument at all. The cases share
// one directory, so a book left by one would also fail those after it.
TEST(Makebook, AnUnusableInputFileEndsWithStatusTwoAndNoBook) {
    EngineDirectory dir;
    dir.writeFile("empty.txt", "\n\n");
    for (const char* arguments : {"missing.txt", "empty.txt", ".", ""}) {
        const ToolRun run = runMakebook(dir, arguments);
        EXPECT_EQ(run.exitStatus, 2) << arguments;
        EXPECT_NE(run.errors, "") << arguments;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Drogun.book")) << arguments;
    }
}

// The shipped book, found from this source file: data/ beside tests/.
const std::filesystem::path shippedBook =
    SourceDir / "data" / "Drogun.book";

TEST(ShippedBook, LoadsWholeAndDrawsDifferentLinesFromTheInitialPosition) {
    std::set<Move> firstMoves;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        // LoadBook refuses any position but the initial one, so the board is set up again for each
        // seed.
        plyCursor = searchPlies;
        ASSERT_TRUE(SetupPosition(initialFen));
        ASSERT_TRUE(LoadBook(shippedBook.c_str(), seed)) << shippedBook;
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryGeneration(*entry), 0);
        firstMoves.insert(entryMove(*entry));
    }
    EXPECT_GE(firstMoves.size(), 3u);
}

}  // namespace
