// Time control.
#include "engine/time_control.h"

// Shared time settings; the two without an initialiser start at zero.
std::uint32_t movesPerControl = 40;
std::uint32_t incrementMs;
std::uint32_t moveTime;

void SetOwnClock(int) {}

void SetLevel(int, int) {}
