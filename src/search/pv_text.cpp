// The principal variation read from the transposition table.
#include "search/pv_text.h"

#include "movegen/played_line.h"
#include "notation/move_text.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/transposition.h"

namespace {

// Returns the address of the closing NUL, so the next piece of text overwrites it.
char* append(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = '\0';
    return out;
}

// How the table's line ended.
enum class LineEnd { Complete, OffTheTable, Mated, Stalemate, NoMoreMoves };

// Plays the table's moves on the line until it is `plies` long or the table has no move to
// play: the position is not in it, its entry marks a mate or a stalemate, or holds no move (a
// quiescence node that kept its stand-pat score) or none the position can play.
LineEnd playTableLine(PlayedLine& line, int plies) {
    while (line.length() < plies) {
        const HashEntry* entry = ttLookup();
        if (entry == nullptr) return LineEnd::OffTheTable;
        const Move move = entryMove(*entry);
        if (move == MatedMarker) return LineEnd::Mated;
        if (move == StalemateMarker) return LineEnd::Stalemate;
        if (!line.play(move)) return LineEnd::NoMoreMoves;
    }
    return LineEnd::Complete;
}

void writeLine(char* buffer, const PlayedLine& line, LineEnd end) {
    char* out = buffer;
    *out = '\0';
    for (int i = 0; i < line.length(); ++i) {
        out = MoveToText(out, line.moves()[i]);
        out = append(out, " ");
    }
    switch (end) {
    case LineEnd::OffTheTable: append(out, "NOE "); break;
    case LineEnd::Mated: append(out, "# "); break;
    case LineEnd::Stalemate: append(out, "1/2 - 1/2 (stalemate)"); break;
    default: break;
    }
}

}  // namespace

int PvPlies(int score, int depth) {
    int plies = depth;
    if (isWinningMate(score) && MateBase - score > plies) plies = MateBase - score;
    if (isLosingMate(score) && MateBase + score > plies) plies = MateBase + score;
    return plies < DeepestIteration ? plies : DeepestIteration;
}

void PvText(char* buffer, int plies) {
    PlayedLine line;
    const LineEnd end = playTableLine(line, plies);
    writeLine(buffer, line, end);
}

void PvTextAfter(char* buffer, Move first, int plies) {
    PlayedLine line;
    if (plies <= 0 || !line.play(first)) {
        *buffer = '\0';
        return;
    }
    const LineEnd end = playTableLine(line, plies);
    writeLine(buffer, line, end);
}

int PvLine(Move* moves, int plies) {
    PlayedLine line;
    playTableLine(line, plies);
    for (int i = 0; i < line.length(); ++i) moves[i] = line.moves()[i];
    return line.length();
}
