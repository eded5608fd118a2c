// Time control: how long the engine may think on its next move.
#pragma once

#include <cstdint>

extern std::uint32_t movesPerControl;
extern std::uint32_t incrementMs;
extern std::uint32_t moveTime;

// The engine's own clock from "time", in centiseconds.
void SetOwnClock(int centiseconds);
// The control from "level": moves per control and the increment in seconds.
void SetLevel(int moves, int incrementSeconds);
