// Playing a move on the live position and taking it back.
#pragma once

#include "board/types.h"
#include "movegen/ply_record.h"

// Plays a pseudo-legal move of the side to move: pushes a ply state, updates every live
// field incrementally and flips the side to move. It writes the moving man's set, the captured
// man and the material change into the node's record, whether or not the caller will take
// the move back.
void makeMove(Move move, PlyRecord& record);

// Takes back the move made last from the node of the record. The caller must have written the
// record's snapshot (writeSnapshot) before making the move from this position.
void unmakeMove(Move move, const PlyRecord& record);
