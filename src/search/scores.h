// Score constants shared by the searches and the game's result lines.
#pragma once

#include <cstdint>

// Returned by a node whose side to move can take the opponent's king: the move that led
// there was illegal.
inline constexpr std::int16_t KingCaptureScore = 8190;
// A side mated at distance d from the root scores d - MateBase; a move that mates at once
// scores MateBase - 1 at the root.
inline constexpr std::int16_t MateBase = 8100;

// Scores this close to MateBase (or to -MateBase) are mates: a side mated at any distance a
// search line can reach, with room for mates found through the table beyond one search's line.
// No evaluation comes near them.
inline constexpr std::int16_t LongestMate = 256;
inline constexpr std::int16_t MateScoreThreshold = MateBase - LongestMate;

inline constexpr bool isWinningMate(int score) { return score >= MateScoreThreshold && score <= MateBase; }
inline constexpr bool isLosingMate(int score) { return score <= -MateScoreThreshold && score >= -MateBase; }
