// Standard algebraic notation (e4, Nbd7, exd8=Q, O-O) read into a move of the live position.
#pragma once

#include "board/types.h"

// Identifies the move a SAN text names in the live position: exactly one man of the side to
// move must be able to make it, but pins, checks and attacked castling squares are not looked
// at. Also takes coordinate moves, with or without a leading piece letter. NoMove when the
// text is not recognised.
Move ParseSan(const char* text);

// The one man named by text[0] (N, B, R, Q, K, or a pawn's file letter) of the side to move
// that reaches `to` from a square in originMask; NoMove when none or more than one does. The
// king is taken from its square whatever it reaches, and originMask does not restrict it.
Move FindSanOrigin(const char* text, int to, Bitboard originMask);

// The move-kind bits of a promotion letter of either case (Q 0x4000, N 0x5000, R 0x6000,
// B 0x7000); 0 for any other character.
Move PromotionKind(char c);
