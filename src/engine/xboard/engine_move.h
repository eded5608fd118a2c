// The engine's moves in an xboard game: found, printed with their thinking, and played.
#pragma once

#include <atomic>

#include <cstdint>

#include "engine/session/clock.h"

// "post" and "nopost": whether the engine's own search prints a thinking line per completed
// iteration. Read on the search thread.
extern std::atomic<bool> postThinking;
// "hard" and "easy": whether the engine thinks on the opponent's time after its move.
extern std::atomic<bool> ponderOn;

// The budget of the engine's move in the game's position, from xboard's clock commands.
SearchBudget GameMoveBudget();

// The engine's turn. A game already drawn by rule is claimed first; a book move is played and
// printed at once; otherwise a search starts within the move's budget and this returns while
// it runs, its move printed with "move ..." and a result line when the game has ended. The
// search is the session's: EngineSearchActive tells whether it has yet to be waited for.
void PlayEngineMove();

// The reply a pondering expected has come: what it printed before came before the GUI's move,
// and the GUI keeps none of it for the engine's move.
void ForgetShownThinking();

// xboard's thinking line of a completed iteration: "depth score centiseconds nodes pv", the
// principal variation in SAN. Runs on the search thread, at the root of the search.
void PrintThinking(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv,
                   std::uint32_t centiseconds);
