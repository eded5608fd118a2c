// The engine's moves in an xboard game as the GUI sees them: its thinking lines, "move ...",
// result lines and draw claims, from the session's reports.
#pragma once

#include <cstdint>

#include "engine/session/game_session.h"

// "post" and "nopost": whether the engine's searches print a thinking line per completed
// iteration.
extern bool postThinking;
// "nps N": the engine's clock counts N nodes a second, until the next "new"; 0 for a clock of
// time (an "nps 0" too: the one thread's time is its processor time).
extern std::uint64_t nodeRate;

// What the session tells the xboard GUI.
extern const SessionDoor xboardDoor;

// The engine's turn in the game: the session's policy with xboard's clock.
void PlayEngineMove();

// xboard's thinking line: "depth score centiseconds nodes pv", the line in SAN.
void PrintThinking(const IterationReport& report);
