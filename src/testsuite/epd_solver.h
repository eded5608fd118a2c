// `drogun epd FILE [--depth N] [--movetime MS]`: a test suite (WAC, ECM, STS and the like)
// searched position by position, each judged by its best or avoided moves, with the totals
// and, for STS, the points of the moves found.
#pragma once

#include <cstdint>

// Each position is searched for this long unless a depth or another time is given: long
// enough for most tactics of WAC, short enough to go through a suite of 300 in five minutes.
inline constexpr std::uint32_t EpdDefaultMoveTime = 1000;

// Runs the command on its arguments (those after "epd"). Prints a line per record and the
// totals to standard output. The exit status: 0 when every record was read and searched,
// whatever was solved; 1 when the file cannot be read or a record could not be (the others
// are searched all the same); 2 for wrong arguments.
int epdCommand(int argc, const char* const* argv);
