// Moves of the game.
#include "engine/game_moves.h"

bool lastMoveFromBook;

void CommitGameMove(Move) {}

void PlayEngineMove() {}
