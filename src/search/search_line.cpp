// The searched line, the lines kept for exact results, and the line continued from the table.
#include "search/search_line.h"

#include <cstdint>

#include "board/position.h"
#include "movegen/make_move.h"
#include "search/pv_text.h"
#include "search/transposition.h"

SearchLine searchLines[SearchPlyCount + 1];

namespace {

// Exact results are few (one per open-window node that no move cut), so a small table keeps
// the recent ones: 4096 lines of at most 63 moves, about 600 KB.
constexpr std::uint32_t KeptLineCount = 4096;
constexpr int KeptLineLength = 63;

struct KeptLine {
    HashKey key;
    std::uint8_t side;
    std::uint8_t length;  // 0: empty slot
    bool tableContinues;
    std::int16_t score;  // as the table holds it
    Move moves[KeptLineLength];
};

KeptLine keptLines[KeptLineCount];

KeptLine& slotOf(HashKey key) { return keptLines[std::uint32_t(key >> 32) & (KeptLineCount - 1)]; }

}  // namespace

void rememberLine(int distance, std::int16_t score) {
    const SearchLine& line = searchLines[distance];
    KeptLine& kept = slotOf(position.hashKey);
    if (line.length == 0) {
        // An older line of this position would not be the one behind the new result.
        if (kept.key == position.hashKey && kept.side == sideToMove) kept.length = 0;
        return;
    }
    const int length = line.length < KeptLineLength ? line.length : KeptLineLength;
    kept.key = position.hashKey;
    kept.side = std::uint8_t(sideToMove);
    kept.length = std::uint8_t(length);
    kept.score = scoreToTable(score, distance);
    kept.tableContinues = line.tableContinues || length < line.length;
    for (int i = 0; i < length; ++i) kept.moves[i] = line.moves[i];
}

void recallLine(int distance, Move hashMove, std::int16_t score) {
    const KeptLine& kept = slotOf(position.hashKey);
    if (kept.length == 0 || kept.key != position.hashKey || kept.side != sideToMove ||
        kept.moves[0] != hashMove || kept.score != scoreToTable(score, distance))
        return;
    SearchLine& line = searchLines[distance];
    int length = kept.length;
    if (length > SearchPlyCount - distance) length = SearchPlyCount - distance;
    for (int i = 0; i < length; ++i) line.moves[i] = kept.moves[i];
    line.length = length;
    line.tableContinues = kept.tableContinues || length < kept.length;
}

int SearchedLine(Move* moves, int plies) {
    const SearchLine& root = searchLines[0];
    int count = root.length < plies ? root.length : plies;
    // Each move played needs a record above the cursor for the next position.
    const int room = int(searchPlies + SearchPlyCount - 1 - plyCursor);
    if (count > room) count = room;
    for (int i = 0; i < count; ++i) {
        moves[i] = root.moves[i];
        writeSnapshot(*plyCursor);
        makeMove(moves[i], *plyCursor);
        ++plyCursor;
    }
    const int more = count == root.length && root.tableContinues ? PvLine(moves + count, plies - count) : 0;
    for (int i = count - 1; i >= 0; --i) {
        --plyCursor;
        unmakeMove(moves[i], *plyCursor);
    }
    return count + more;
}
