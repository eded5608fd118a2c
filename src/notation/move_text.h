// Coordinate move text ("e2e4", "e7e8q", "e1g1") in both directions.
#pragma once

#include <string_view>

#include "board/types.h"

// Room for the longest move text ("e7e8q") and its closing NUL.
inline constexpr int MoveTextSize = 6;

// Writes the move into buffer (at least MoveTextSize bytes) and returns a pointer to the closing NUL.
char* MoveToText(char* buffer, Move move);

// Classify a coordinate move by the squares and the men on them, without any legality test;
// NoMove when the text is not a coordinate move. ParseGameMove reads the game copies of the
// position, ParseMove the live fields.
Move ParseGameMove(const char* text);
Move ParseMove(const char* text);

// Whether the text is a move in this notation, whole: two squares and, for a promotion, a
// lowercase piece letter ("e2e4", "e7e8q"), nothing before or after.
bool IsCoordinateText(std::string_view text);
// The move the text names in the game position when the text is exactly that move's own text,
// so that a trailing letter, sign or byte ("g1f3zzz", "g1f3q") makes it no move; NoMove
// otherwise. No legality test.
Move ParseGameMoveWord(std::string_view text);
