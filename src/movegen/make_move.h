// Playing a move on the live position and taking it back.
#pragma once

#include "board/types.h"

// Plays a pseudo-legal move of the side to move: pushes a ply state, updates every live
// field incrementally and flips the side to move. It writes the moving man's set, the captured
// man and the material change into the record at plyCursor, whether or not the caller will
// take the move back.
void makeMove(Move move);

// Takes back the move made last. The caller must have written the snapshot of the record at
// plyCursor (writeSnapshot) before making the move from this position, and must call this with
// plyCursor back on that record.
void unmakeMove(Move move);
