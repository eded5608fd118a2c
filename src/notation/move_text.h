// Coordinate move text ("e2e4", "e7e8q", "e1g1") in both directions.
#pragma once

#include "board/types.h"

// Writes the move into buffer (at least 6 bytes) and returns a pointer to the closing NUL.
char* MoveToText(char* buffer, Move move);

// Classify a coordinate move by the squares and the men on them, without any legality test;
// NoMove when the text is not a coordinate move. ParseGameMove reads the game copies of the
// position, ParseMove the live fields.
Move ParseGameMove(const char* text);
Move ParseMove(const char* text);
