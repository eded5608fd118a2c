// The game's moves on the live position: committing one, and keeping a long game's history on
// the ply stack within its bound. The moves themselves are kept by the game session's record,
// which plays them through here.
#pragma once

#include <cstddef>

#include "board/types.h"
#include "search/search_plies.h"

// Entries the deepest search may push above the game's current one: a move for every search
// record, the temporary entry of the draw test after a move, and a margin.
inline constexpr std::ptrdiff_t SearchStackRoom = SearchPlyCount + 8;

// Draw detection looks back no further than the entry after the last irreversible move, and a
// position more than a hundred reversible half-moves on is drawn before any look back; older
// entries are dead.
inline constexpr int FarthestLookBack = 100;

// When less than SearchStackRoom entries are left above the current one, drops the dead
// entries below the game's current position and moves the rest down to the stack's start.
// Draw detection answers as before.
void keepRoomForSearch();

// Plays a move, legal in the game position, in the live position and its game copies:
// confirms a castling at once, clears the history and logs the new key. False, with nothing
// changed, for NoMove.
bool CommitGameMove(Move move);
// The same without the key line: for moves played and logged once already, replayed to
// rebuild the game after a takeback or a rejected setup.
bool ReplayGameMove(Move move);
