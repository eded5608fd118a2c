// Storage of the position and its ply stack, and the one edit of the position outside a move.
#include "board/position.h"

#include <cstring>

#include "board/zobrist.h"

Position position;
Colour sideToMove;
Colour gameSideToMove;
PlyState plyStack[PlyStackCount];
PlyState* currentPly = plyStack;

void clearPosition() {
    std::memset(&position, 0, sizeof position);
    std::memset(plyStack, 0, sizeof plyStack);
    sideToMove = 0;
    gameSideToMove = 0;
    currentPly = plyStack;
}

void clearEpSquare() {
    const int ep = position.epSquare;
    if (ep == 0) return;
    position.hashKey ^= zobristKeys[Empty][ep];
    position.pawnKey ^= zobristKeys[Empty][ep];
    position.epSquare = 0;
    position.gameEpSquare = 0;
    currentPly->key = position.hashKey;
}
