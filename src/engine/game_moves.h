// Moves of the game: the opponent's committed, the engine's found, printed and played.
#pragma once

#include "board/types.h"
#include "search/game_history.h"

// Set when the engine's last move came from the book; cleared by the first searched move
// after it.
extern bool lastMoveFromBook;

// The engine's turn: a book move if the table holds one, otherwise a timed search. Prints
// "move ..." and a result line when the game has ended, and returns with the engine waiting
// for the opponent (EngineState 3) and the search thread resting.
void PlayEngineMove();
