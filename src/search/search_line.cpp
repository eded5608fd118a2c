// The searched line, the lines kept for exact results, and the line continued from the table.
#include "search/search_line.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "search/game_pv.h"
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
    std::uint16_t generation;  // the table's, when the line was kept
    Move moves[KeptLineLength];
};

KeptLine keptLines[KeptLineCount];

KeptLine& slotOf(HashKey key) { return keptLines[std::uint32_t(key >> 32) & (KeptLineCount - 1)]; }

// A mate's line is kept against lines of other positions that are no mate for this many of the
// table's generations: a mate seen once is found again by later searches through the table, a
// move or two on, and only the line kept with it shows it to its end. The lines of a search
// that is no mate are many and would push it out within the search that found it.
constexpr std::uint16_t MateLineGenerations = 8;

bool isMateScore(int score) { return isWinningMate(score) || isLosingMate(score); }

}  // namespace

void rememberLine(int distance, std::int16_t score) {
    const SearchLine& line = searchLines[distance];
    KeptLine& kept = slotOf(position.hashKey);
    if (line.length == 0) {
        // An older line of this position would not be the one behind the new result.
        if (kept.key == position.hashKey && kept.side == sideToMove) kept.length = 0;
        return;
    }
    const bool samePosition = kept.key == position.hashKey && kept.side == sideToMove;
    if (!samePosition && kept.length != 0 && isMateScore(kept.score) && !isMateScore(score) &&
        std::uint16_t(ttGeneration - kept.generation) < MateLineGenerations)
        return;
    const int length = line.length < KeptLineLength ? line.length : KeptLineLength;
    kept.key = position.hashKey;
    kept.generation = ttGeneration;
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

// Whether the game, on a line from the root at ply stack index `rootIndex`, ends by a draw rule
// in the live position before any mate: the line shown stops there (GamePvLength), so a mate's
// line may not pass through it. The search counts a repetition as a draw only at its second
// occurrence below the root's child, and a mate it found through a first one can still be shown
// by another way.
bool drawnOnTheLine(std::ptrdiff_t rootIndex) {
    if (!EndsGameLineByRule(rootIndex)) return false;
    Move replies[MoveListCapacity];
    return legalMoves(replies) != 0 || !sideToMoveInCheck();
}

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
bool completeMate(Move* out, int plies, std::ptrdiff_t rootIndex) {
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
            endsInMate = !drawnOnTheLine(rootIndex) && completeMate(line, plies - 1, rootIndex);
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
bool findMateLine(Move* out, int plies, int& budget, std::ptrdiff_t rootIndex) {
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
        if (drawnOnTheLine(rootIndex)) continue;
        if (findMateLine(out + 1, plies - 1, budget, rootIndex)) {
            out[0] = moves[i];
            return true;
        }
    }
    return false;
}

// Mates longer still are followed through the table, which keeps what the searches of the game
// proved of them under scores of every bound and distance, though not always the moves: at each
// position the moves whose positions the table scores as a mate for the side that makes them,
// the mate at the distance wanted first, the table's own move first among those. Moves the
// table knows nothing of are left out but for the last two plies, which are tried in full. The
// budget counts the moves played to look at their positions: about a millisecond for 600 of them.
constexpr int TableMateBudget = 4000;
constexpr int TriedInFullPlies = 2;

// No position has more legal moves than this.
constexpr int MostLegalMoves = 256;

// Writes the `plies` moves that continue `line` to a mate, if the budget finds them; plays them
// on the line and takes them back. The line is shared down the recursion, which runs as deep as
// a long mate.
bool followTableMate(PlayedLine& line, Move* out, int plies, int& budget, std::ptrdiff_t rootIndex) {
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    if (plies == 0) return count == 0 && sideToMoveInCheck();
    if (count == 0 || count > MostLegalMoves) return false;
    budget -= count;
    if (budget < 0) return false;
    const HashEntry* const entry = ttLookup();
    const Move tableMove = entry != nullptr ? entryMove(*entry) : NoMove;
    const bool mating = plies % 2 == 1;
    const bool inFull = plies <= TriedInFullPlies;
    const int distance = line.length();
    const int wanted = distance + plies;
    Move candidates[MostLegalMoves];
    int ranks[MostLegalMoves];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!line.play(moves[i])) return false;
        // The last move of the mating side gives check or nothing.
        const bool leftOut = drawnOnTheLine(rootIndex) || (plies == 1 && !sideToMoveInCheck());
        const HashEntry* const child = leftOut ? nullptr : ttLookup();
        const int score = child != nullptr ? scoreFromTable(entryScore(*child), distance + 1) : 0;
        line.takeBack();
        if (leftOut) continue;
        const bool onTheMate = child != nullptr && (mating ? isLosingMate(score) : isWinningMate(score));
        if (!onTheMate && !inFull) continue;
        // The distance from the root at which the table sees the mate, and how far that is from
        // the one wanted; moves the table knows nothing of come last.
        const int matesAt = mating ? score + MateBase : MateBase - score;
        const int off = !onTheMate ? LongestMate : matesAt > wanted ? matesAt - wanted : wanted - matesAt;
        const int rank = 2 * off + (moves[i] == tableMove ? 0 : 1);
        int at = kept++;
        for (; at > 0 && ranks[at - 1] > rank; --at) {
            candidates[at] = candidates[at - 1];
            ranks[at] = ranks[at - 1];
        }
        candidates[at] = moves[i];
        ranks[at] = rank;
    }
    for (int i = 0; i < kept && budget >= 0; ++i) {
        if (!line.play(candidates[i])) return false;
        const bool found = followTableMate(line, out + 1, plies - 1, budget, rootIndex);
        line.takeBack();
        if (found) {
            out[0] = candidates[i];
            return true;
        }
    }
    return false;
}

// How many of the line's last moves the table's mate may replace.
constexpr int TableMateTakeBacks = 4;

}  // namespace

namespace {

int lineFrom(const SearchLine& root, Move* moves, int plies, int rootScore) {
    const bool mate = isWinningMate(rootScore) || isLosingMate(rootScore);
    const int matePlies = isWinningMate(rootScore) ? MateBase - rootScore : MateBase + rootScore;
    if (mate && matePlies < plies) plies = matePlies;
    const int searched = root.length < plies ? root.length : plies;
    const std::ptrdiff_t rootIndex = currentPly - plyStack;
    // A line kept for a position and recalled is only as good as its key: it ends before a
    // move the position cannot play. A mate's line ends before a draw by rule.
    PlayedLine line;
    const auto playOnTheMate = [&](Move move) {
        if (!line.play(move)) return false;
        if (!mate || !drawnOnTheLine(rootIndex)) return true;
        line.takeBack();
        return false;
    };
    while (line.length() < searched)
        if (!playOnTheMate(root.moves[line.length()])) break;
    // The table's line where the search took the table's word: for a mate only as long as the
    // table scores each position as that same mate, for the table's move may be a cut-off's
    // (good enough, not the mate).
    if (line.length() == root.length && root.tableContinues) {
        while (line.length() < plies) {
            const HashEntry* entry = ttLookup();
            if (entry == nullptr || (mate && !onTheMateLine(*entry, line.length(), rootScore))) break;
            if (!playOnTheMate(entryMove(*entry))) break;
        }
        // Entries of earlier searches hold a mate's moves under other scores and bounds (a mate
        // seen from another root is another distance). The table's moves, whatever their
        // scores, are the mate's line when they mate exactly where the root's score says.
        if (mate && line.length() < plies) {
            const int onTheLine = line.length();
            while (line.length() < plies) {
                const HashEntry* entry = ttLookup();
                if (entry == nullptr || !playOnTheMate(entryMove(*entry))) break;
            }
            Move replies[MoveListCapacity];
            const bool mates = line.length() == plies && legalMoves(replies) == 0 && sideToMoveInCheck();
            while (!mates && line.length() > onTheLine) line.takeBack();
        }
    }
    int count = line.length();
    for (int i = 0; i < count; ++i) moves[i] = line.moves()[i];
    // A mate's line must end in that mate. The last few plies, missing or not mating (the table
    // lost them, or gave a cut-off's move), are found again: each way of finding them is tried
    // from the line's end, then with one more of its moves taken back at a time, while it
    // `fits` the plies missing and the moves taken back. Where none finds a mate, the line
    // stays as it was.
    const auto completeFromTheEnd = [&](auto fits, auto complete) {
        line.takeBackAll();
        for (int i = 0; i < count; ++i) line.play(moves[i]);
        for (int back = 0;; ++back) {
            const int need = plies - line.length();
            if (!fits(need, back)) return false;
            Move tail[PlayedLine::Capacity];
            if (complete(tail, need)) {
                for (int i = 0; i < need; ++i) moves[line.length() + i] = tail[i];
                count = plies;
                return true;
            }
            if (line.length() == 0) return false;
            line.takeBack();
        }
    };
    if (!mate) return count;
    // First by trying every move for the few plies missing.
    if (completeFromTheEnd([](int need, int) { return need <= CompletedMatePlies; },
                           [&](Move* tail, int need) { return completeMate(tail, need, rootIndex); }))
        return count;
    // Longer ones, as far as the budget goes.
    int budget = FoundMateBudget;
    if (completeFromTheEnd([&](int need, int) { return need <= FoundMatePlies && budget > 0; },
                           [&](Move* tail, int need) {
                               return need > CompletedMatePlies && findMateLine(tail, need, budget, rootIndex);
                           }))
        return count;
    // Then through the table, from the line's end and a few of its moves back.
    budget = TableMateBudget;
    completeFromTheEnd([&](int, int back) { return back <= TableMateTakeBacks && budget > 0; },
                       [&](Move* tail, int need) {
                           return need > CompletedMatePlies && followTableMate(line, tail, need, budget, rootIndex);
                       });
    return count;
}

}  // namespace

int SearchedLine(Move* moves, int plies, int rootScore) { return lineFrom(searchLines[0], moves, plies, rootScore); }

int TableLine(Move* moves, int plies, int rootScore) {
    SearchLine none{};
    none.tableContinues = true;
    return lineFrom(none, moves, plies, rootScore);
}
