// The searched line, the lines kept for exact results, and the line continued from the table.
#include "search/search_line.h"

#include <cstdint>
#include <utility>

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/transposition.h"

SearchLine searchLines[SearchPlyCount + 1];

namespace {

// Exact results are few (one per open-window node that no move cut), so a small table keeps
// the recent ones: 4096 lines of at most 63 moves, about 600 KB.
constexpr std::uint32_t KeptLineCount = 4096;
constexpr int KeptLineLength = DeepestIteration;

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

namespace {

// Mates this many plies away or fewer are completed by trying every move.
constexpr int CompletedMatePlies = 3;

// Whether the table's entry for the live position belongs on a mate's line `distance` plies
// below the root, whose score at the root is `rootScore`: it scores the position as that mate,
// seen from the side to move there.
bool onTheMateLine(const HashEntry& entry, int distance, int rootScore) {
    const int expected = distance % 2 == 0 ? rootScore : -rootScore;
    return scoreFromTable(entryScore(entry), distance) == expected;
}

// Writes a line of exactly `plies` moves from the live position that ends in checkmate, where
// every move of the side to move at the start mates in time and every reply of the other side
// is mated in time. The side to move at the start mates when plies is odd. Takes everything
// back.
bool completeMate(Move* out, int plies) {
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    if (plies == 0) return count == 0 && sideToMoveInCheck();
    if (count == 0) return false;
    const bool mating = plies % 2 == 1;
    for (int i = 0; i < count; ++i) {
        Move line[CompletedMatePlies];
        bool endsInMate = false;
        {
            PlayedLine played;
            if (!played.play(moves[i])) return false;
            endsInMate = completeMate(line, plies - 1);
        }
        // The mating side takes the first move that mates in time; the other side's first reply
        // stands for all of them, once every one is mated in time.
        if (!endsInMate) {
            if (mating) continue;
            return false;
        }
        if (mating || i == 0) {
            out[0] = moves[i];
            for (int j = 0; j < plies - 1; ++j) out[j + 1] = line[j];
        }
        if (mating) return true;
    }
    return !mating;
}

// Longer mates' last plies are looked for by a search for any line that mates in time, within
// a budget of positions visited: the defender's move is then only a move that is mated in time
// (the table's first, the defence the search preferred), and the line shown ends in the mate
// announced even when the table kept no more of it.
constexpr int FoundMatePlies = 9;
constexpr int FoundMateBudget = 4000;

// Writes `plies` moves from the live position that end in checkmate, if the budget finds them;
// takes everything back.
bool findMateLine(Move* out, int plies, int& budget) {
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    if (plies == 0) return count == 0 && sideToMoveInCheck();
    if (count == 0 || --budget < 0) return false;
    // The table's move first: the line the search itself would show, where it kept one.
    if (const HashEntry* entry = ttLookup(); entry != nullptr) {
        for (int i = 1; i < count; ++i)
            if (moves[i] == entryMove(*entry)) std::swap(moves[0], moves[i]);
    }
    for (int i = 0; i < count && budget >= 0; ++i) {
        PlayedLine played;
        if (!played.play(moves[i])) return false;
        // The last move of the mating side gives check or nothing.
        if (plies == 1 && !sideToMoveInCheck()) continue;
        if (findMateLine(out + 1, plies - 1, budget)) {
            out[0] = moves[i];
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

int lineFrom(const SearchLine& root, Move* moves, int plies, int rootScore) {
    const bool mate = isWinningMate(rootScore) || isLosingMate(rootScore);
    const int matePlies = isWinningMate(rootScore) ? MateBase - rootScore : MateBase + rootScore;
    if (mate && matePlies < plies) plies = matePlies;
    const int searched = root.length < plies ? root.length : plies;
    // A line kept for a position and recalled is only as good as its key: it ends before a
    // move the position cannot play.
    PlayedLine line;
    while (line.length() < searched)
        if (!line.play(root.moves[line.length()])) break;
    // The table's line where the search took the table's word: for a mate only as long as the
    // table scores each position as that same mate, for the table's move may be a cut-off's
    // (good enough, not the mate).
    if (line.length() == root.length && root.tableContinues) {
        while (line.length() < plies) {
            const HashEntry* entry = ttLookup();
            if (entry == nullptr || (mate && !onTheMateLine(*entry, line.length(), rootScore))) break;
            if (!line.play(entryMove(*entry))) break;
        }
        // Entries of earlier searches hold a mate's moves under other scores and bounds (a mate
        // seen from another root is another distance). The table's moves, whatever their
        // scores, are the mate's line when they mate exactly where the root's score says.
        if (mate && line.length() < plies) {
            const int onTheLine = line.length();
            while (line.length() < plies) {
                const HashEntry* entry = ttLookup();
                if (entry == nullptr || !line.play(entryMove(*entry))) break;
            }
            Move replies[MoveListCapacity];
            const bool mates = line.length() == plies && legalMoves(replies) == 0 && sideToMoveInCheck();
            while (!mates && line.length() > onTheLine) line.takeBack();
        }
    }
    int count = line.length();
    for (int i = 0; i < count; ++i) moves[i] = line.moves()[i];
    // A mate's line must end in that mate. The last few plies, missing or not mating (the table
    // lost them, or gave a cut-off's move), are found again by trying every move: first the
    // missing ones alone, then with one more taken back at a time. Where that finds no mate, the
    // line stays as it was.
    if (mate) {
        bool completed = false;
        for (int need = plies - count; need <= CompletedMatePlies; ++need) {
            Move tail[CompletedMatePlies];
            if (completeMate(tail, need)) {
                for (int i = 0; i < need; ++i) moves[line.length() + i] = tail[i];
                count = plies;
                completed = true;
                break;
            }
            if (line.length() == 0) break;
            line.takeBack();
        }
        // Longer ones, as far as the budget goes: from the line's end, then with one more of its
        // moves taken back at a time.
        line.takeBackAll();
        for (int i = 0; i < count; ++i) line.play(moves[i]);
        int budget = FoundMateBudget;
        for (int need = plies - count; !completed && need <= FoundMatePlies && budget > 0; ++need) {
            Move tail[FoundMatePlies];
            if (need > CompletedMatePlies && findMateLine(tail, need, budget)) {
                for (int i = 0; i < need; ++i) moves[line.length() + i] = tail[i];
                count = plies;
                break;
            }
            if (line.length() == 0) break;
            line.takeBack();
        }
    }
    return count;
}

}  // namespace

int SearchedLine(Move* moves, int plies, int rootScore) { return lineFrom(searchLines[0], moves, plies, rootScore); }

int TableLine(Move* moves, int plies, int rootScore) {
    SearchLine none{};
    none.tableContinues = true;
    return lineFrom(none, moves, plies, rootScore);
}
