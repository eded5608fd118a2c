// Piece-square tables and their selection by the material left on the board.
#pragma once

// Fills the per-material table selectors; the last step of initTables.
void initPieceSquareSelectors();
