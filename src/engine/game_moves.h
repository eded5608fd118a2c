// Moves of the game: the opponent's committed, the engine's found, printed and played.
#pragma once

#include "board/types.h"

// Set when the engine's last move came from the book.
extern bool lastMoveFromBook;

// Plays a move in the game position.
void CommitGameMove(Move move);
// Finds, prints and plays the engine's move; returns with the engine waiting for the opponent.
void PlayEngineMove();
