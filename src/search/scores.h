// Score constants shared by the searches and the game's result lines.
#pragma once

#include <cstdint>

// Returned by a node whose side to move can take the opponent's king: the move that led
// there was illegal.
inline constexpr std::int16_t KingCaptureScore = 8190;
// A side mated at distance d from the root scores d - MateBase; a move that mates at once
// scores MateBase - 1 at the root.
inline constexpr std::int16_t MateBase = 8100;
