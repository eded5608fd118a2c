// A check of the position's invariants, recomputing every derived field from the board.
#pragma once

#include "board/types.h"

// The square a king really stands on, also while kingSquare holds a castling marker.
int realKingSquare(Colour colour);

// Both keys from the men on the board, and the en-passant square when asked (setup does not
// hash the one it reads; every move hashes the one it makes).
void keysFromBoard(HashKey& hashKey, HashKey& pawnKey, bool withEnPassant);

// The first broken invariant in words, or nullptr when the sets, colour sets, occupancy and
// its three rotations, and material all agree with the board and the kings. The keys are
// checked up to the castling rights that moves have removed (each adds its own key), and up
// to the key of an en-passant square read by setup, which setup leaves out and the first move
// toggles all the same.
const char* findInconsistency();

// For the asserts of Debug builds after every make and unmake and at every perft node: true
// when findInconsistency finds nothing, otherwise it names the broken invariant and the place
// on standard error first, so that the failing assert says what broke. Release builds compile
// those asserts out, with their cost.
bool positionIsConsistent(const char* where);
