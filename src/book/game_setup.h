// Setting up a position to play or test from.
#pragma once

// Sets up the position (live and game copies) from FEN or EPD text and empties the
// transposition table, unless keepTable (an earlier position of the same game, whose table
// entries still hold); a game from the initial position loads the opening book into it
// afterwards (LoadBook). False on a syntax error, a position without one king of each colour,
// or an EPD move operand that cannot be read.
bool SetupPosition(const char* text, bool keepTable = false);

// The opening book, in the working directory.
inline constexpr const char* BookFileName = "Drogun.book";
