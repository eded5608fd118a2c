// Values of the men and the static exchange score that order captures and promotions.
#pragma once

#include <cstdint>

#include "board/types.h"

// By PieceCode; kings get a value so that an exchange can count them as attackers.
inline constexpr std::int16_t pieceValue[13] = {0,   100, 100, 310, 310, 315,  315,
                                                500, 500, 940, 940, 1000, 1000};

// Ordering score of the man `mover` (of the colour to move) going from `from` to `to`, after
// the exchange that may follow on `to`, plus the change of its piece-square value. The slider
// sets are all rooks and queens, and all bishops and queens, of both colours. An exchange that
// wins material (or loses less than 50) lands near -9500, an even one at -29985, a losing one
// at -30000 plus the loss; a king stepping onto an attacked square gets -32767. Reads the live
// position and changes nothing.
std::int16_t exchangeScore(PieceCode mover, Square from, Square to, Bitboard straightSliders,
                           Bitboard diagonalSliders);

// exchangeScore for a list that keeps only scores of CaptureKeepScore and more: the same score
// where it is kept, and below the cut (not always the same score) where it is not. Dropped
// exchanges skip their piece-square look-ups.
std::int16_t keptExchangeScore(PieceCode mover, Square from, Square to, Bitboard straightSliders,
                               Bitboard diagonalSliders);
