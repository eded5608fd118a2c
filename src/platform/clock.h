// Clocks: milliseconds of the process's run time and the wall time in seconds.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary fixed point early in the process; only differences matter.
std::uint32_t processMilliseconds();
// The current calendar time in whole seconds.
std::uint32_t timeInSeconds();
