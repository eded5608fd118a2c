// The pseudo-legal move generators: every move, captures only, and replies to a check.
#pragma once

#include "board/types.h"

struct CheckInfo;

// Each generator writes scored entries from `list` onwards, one after the other, and returns
// the address just past the last one (its start for an empty list). It checks no bound: the
// caller gives room for the longest list. It returns nullptr instead when the side to move can
// take the opponent's king (or a square of the opponent's castling marker), which means the
// move that led here was illegal; entries written by then are garbage. A generator that gets to
// its end confirms the opponent's pending castling, so call it before making any move from the
// position. `Us` must be sideToMove.
template <Colour Us>
ScoredMove* generateAll(ScoredMove* list);
// Captures, en-passant captures, capture-promotions, and queen promotions by a step; captures
// whose exchange loses material are left out.
template <Colour Us>
ScoredMove* generateCaptures(ScoredMove* list);
// generateCaptures without its king-capture tests, for a caller that has found with
// kingAttacked(Them) that no man of Us attacks the opposing king: the same list, and the same
// confirmation of a pending castling at its end. The quiescence search asks that question
// first, evaluates, and writes the list only when its stand-pat score does not cut.
template <Colour Us>
ScoredMove* writeCaptures(ScoredMove* list);
// writeCaptures for sideToMove.
ScoredMove* writeCaptureList(ScoredMove* list);
// Captures of a single checker, interpositions and king moves, for a side whose king is in the
// check described by `info`. Overwrites info.checkRay with the squares a man may block on.
template <Colour Us>
ScoredMove* generateEvasions(ScoredMove* list, CheckInfo& info);

// The six generators by 2 * kind + sideToMove. `info` is read only by the evasion generators
// and may be null for the others.
enum GeneratorKind : int {
    AllMoves = 0,
    CaptureMoves = 1,
    EvasionMoves = 2,
};
using MoveGenerator = ScoredMove* (*)(ScoredMove* list, CheckInfo* info);
extern const MoveGenerator moveGenerators[6];

// Ordering scores the generators write, other than capture values.
inline constexpr std::int16_t QuietScore = -30000;
inline constexpr std::int16_t CastleShortScore = -29000;
inline constexpr std::int16_t CastleLongScore = -29500;
inline constexpr std::int16_t EnPassantScore = -9500;
// The capture generator keeps an exchange-scored entry only from this score upwards.
inline constexpr std::int16_t CaptureKeepScore = -10000;
