// The thinking lines a UCI GUI shows: one "info" line per completed iteration, and the root
// move a long search is at.
#pragma once

#include <cstdint>
#include <string>

#include "engine/session/search_events.h"

// "cp S", or "mate N" for a mate the score announces: N in moves, negative when the side to
// move is mated.
std::string UciScore(int score);

// "info depth D score ... time T nodes N nps N seldepth S hashfull H pv ...", without the line
// end; seldepth and hashfull only where the report knows them.
std::string UciInfoLine(const IterationReport& report);

// "info depth D currmove M currmovenumber N", without the line end.
std::string UciCurrentMoveLine(const RootMoveReport& report);
