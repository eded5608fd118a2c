// Storage of the position and its ply stack.
#include "board/position.h"

#include <cstring>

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
