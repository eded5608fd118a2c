// The principal variation read from the transposition table.
#include "search/pv_text.h"

#include "movegen/make_move.h"
#include "notation/move_text.h"
#include "search/scores.h"
#include "search/search_plies.h"
#include "search/transposition.h"

// PvText and PvTextAfter call each other once per ply: the first reads the table's move for the
// live position, the second writes it, plays it and hands the rest of the buffer back. PvLine
// recurses the same way by itself. Both walks share the live position and plyCursor, and restore
// them as the calls return.
char pvText[PvTextSize];

namespace {

// Returns the address of the closing NUL, so the next piece of text overwrites it.
char* append(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = '\0';
    return out;
}

constexpr int LongestPv = 63;

}  // namespace

int PvPlies(int score, int depth) {
    int plies = depth;
    // A winning mate scored MateBase - 9 at depth 6 gives 9 plies instead of 6.
    if (isWinningMate(score) && MateBase - score > plies) plies = MateBase - score;
    if (isLosingMate(score) && MateBase + score > plies) plies = MateBase + score;
    return plies < LongestPv ? plies : LongestPv;
}

void PvText(char* buffer, int plies) {
    *buffer = '\0';
    if (plies <= 0) return;

    const HashEntry* entry = ttLookup();
    if (entry == nullptr) {
        append(buffer, "NOE ");
        return;
    }
    const Move move = entryMove(*entry);
    if (move == MatedMarker) {
        append(buffer, "# ");
        return;
    }
    if (move == StalemateMarker) {
        append(buffer, "1/2 - 1/2 (stalemate)");
        return;
    }
    // A quiescence node that kept its stand-pat score stores no move: the line ends here.
    if (move == NoMove) return;
    PvTextAfter(buffer, move, plies);
}

void PvTextAfter(char* buffer, Move first, int plies) {
    *buffer = '\0';
    // Each move played needs a record above this one for the next position.
    if (plies <= 0 || first == NoMove || moveKind(first) == MarkerKind ||
        plyCursor >= searchPlies + SearchPlyCount - 1)
        return;

    char* out = MoveToText(buffer, first);
    out = append(out, " ");
    writeSnapshot(*plyCursor);
    makeMove(first, *plyCursor);
    ++plyCursor;
    PvText(out, plies - 1);
    // The cursor comes down first, so the move is unmade with the record its snapshot went into.
    --plyCursor;
    unmakeMove(first, *plyCursor);
}

int PvLine(Move* moves, int plies) {
    if (plies <= 0) return 0;
    const HashEntry* entry = ttLookup();
    if (entry == nullptr) return 0;
    const Move move = entryMove(*entry);
    if (move == MatedMarker || move == StalemateMarker || move == NoMove) return 0;
    if (plyCursor >= searchPlies + SearchPlyCount - 1) return 0;
    moves[0] = move;
    writeSnapshot(*plyCursor);
    makeMove(move, *plyCursor);
    ++plyCursor;
    // If the table runs out after two moves, the calls return 0, 1 and 2 from the innermost
    // outwards.
    const int count = 1 + PvLine(moves + 1, plies - 1);
    --plyCursor;
    unmakeMove(move, *plyCursor);
    return count;
}
