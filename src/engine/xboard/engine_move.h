// The engine's moves in an xboard game as the GUI sees them: its thinking lines, "move ...",
// result lines and draw claims, from the session's reports.
#pragma once

#include <cstdint>

#include "engine/session/game_session.h"

// "post" and "nopost": whether the engine's searches print a thinking line per completed
// iteration.
extern bool postThinking;

// What the session tells the xboard GUI.
extern const SessionDoor xboardDoor;

// The engine's turn in the game: the session's policy with xboard's clock.
void PlayEngineMove();

// xboard's thinking line: "depth score centiseconds nodes pv", the line in SAN.
void PrintThinking(const IterationReport& report);
