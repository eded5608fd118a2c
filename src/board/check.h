// Whether the move just made gives check, by which men and along which line.
#pragma once

#include <cstdint>

#include "board/types.h"

// Kinds of check. After a double check the kind is the direct checker's kind plus
// DiagonalCheck or StraightCheck for the discovered slider.
inline constexpr std::uint8_t NoCheck = 0;
inline constexpr std::uint8_t PawnCheck = 1;
inline constexpr std::uint8_t KnightCheck = 2;
inline constexpr std::uint8_t DiagonalCheck = 3;  // bishop or queen along a diagonal
inline constexpr std::uint8_t StraightCheck = 4;  // rook or queen along a rank or file

inline constexpr std::int8_t NoChecker = -1;
inline constexpr std::int8_t DoubleCheck = 64;

// What the last move did to the opponent's king; kept per ply by the search and read by the
// evasion generator.
struct CheckInfo {
    Bitboard checkers;
    // For a single slider check: everything the checker attacks along its kind of line (rank
    // and file, or both diagonals). 0 after a double check; otherwise it may hold whatever
    // attack set was computed on the way, so read it only for a single slider check.
    Bitboard checkRay;
    std::int8_t checkerSquare;  // NoChecker, the single checker's square, or DoubleCheck
    std::uint8_t checkKind;
};

// Fills info for the move makeMove has just played (sideToMove is the side that may be in
// check) and returns its checkKind. Only the man that arrived on the to square and the
// sliders it may have uncovered are looked at, and not every uncovering is reported: a
// bishop's move reports discovered checks along ranks and files only, a rook's move along
// diagonals only, a queen's move none unless it is a promotion that checks indirectly only.
// A check that goes unreported is caught one ply later as a king capture.
std::uint8_t findChecks(CheckInfo& info, Move move);

// Whether any man of the other colour attacks the side's king: all three squares of a castling
// marker count. Unlike findChecks this looks at the whole board, not at the last move.
bool kingAttacked(Colour side);
