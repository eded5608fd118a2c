// Draws by too little material, the fifty-move count and repetition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"

// A hundred half-moves without a capture, pawn move or castling.
inline constexpr int FiftyMoveDrawPlies = 100;

// Whether the live position is drawn: bare kings (or a single minor piece) without pawns, a
// hundred reversible half-moves, or `repeats` earlier occurrences of the position with the same
// side to move since the last irreversible move, found on the ply stack.
bool isDraw(std::uint8_t repeats);

// The earlier occurrences of the live position with the same side to move since the last
// irreversible move, on the whole ply stack and at index `since` or above (the line searched
// or shown from a root there).
struct RepetitionCount {
    int all;
    int sinceIndex;
};
RepetitionCount earlierOccurrences(std::ptrdiff_t since);

// isDraw(repeats) for the position after `move` of the side to move, without making the move.
// Only quiet moves are examined: any other kind is irreversible and answers false.
bool isDrawAfterMove(Move move, std::uint8_t repeats);

// Whether the side to move has a quiet move to a position with `repeats` earlier occurrences on
// the ply stack, one of them at least at an index below `rootIndex` (in the game before the
// root of the search). Such a node's stored result may come from an earlier search, which knew
// fewer of the game's positions and so scored as a game going on what is now a draw within
// the opponent's or the mover's reach.
bool canRepeatGamePosition(std::uint8_t repeats, std::ptrdiff_t rootIndex);

// The rule that has already drawn the game in the live position, when asked with the search
// resting on the game's position: a door decides from it whether to claim the draw. The
// search itself plays on in such a position, since a game that goes on needs a real move.
enum class DrawRule : std::uint8_t {
    None,
    Repetition,    // the position stands on the board for the third time
    FiftyMoves,    // a hundred half-moves without a capture, pawn move or castling
    BareMaterial,  // neither side has a pawn, nor more than a single knight or bishop
};
DrawRule gameDrawRule();
