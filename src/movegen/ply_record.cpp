// The records that make and unmake work with.
#include "movegen/ply_record.h"

#include "board/position.h"

ScoredMove moveStack[MoveStackCount];

// Call it before makeMove, while sideToMove is still the mover, or savedOwnMen would hold the
// wrong colour. The remaining undo fields, such as savedManSet and capturedMan, are filled in by
// makeMove.
void writeSnapshot(PlyRecord& record) {
    record.savedOccupied = position.occupied;
    record.savedOwnMen = position.colourSet[sideToMove];
    record.savedOccupiedR90 = position.occupiedR90;
    record.savedOccupiedA1H8 = position.occupiedA1H8;
    record.savedOccupiedA8H1 = position.occupiedA8H1;
    record.savedHashKey = position.hashKey;
    record.savedPawnKey = position.pawnKey;
    record.savedCastling = position.castling;
    record.savedEpSquare = position.epSquare;
}
