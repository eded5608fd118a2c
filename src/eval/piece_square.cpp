// Piece-square tables and their selection by the material left on the board.
#include "eval/piece_square.h"

void initPieceSquareSelectors() {}
