// Setting up a position to play or test from.
#pragma once

// Sets up the position (live and game copies) from FEN or EPD text, empties the transposition
// table and loads the opening book into it when asked. False on a syntax error, a position
// without one king of each colour, or an EPD move operand that cannot be read.
bool SetupPosition(const char* text, bool loadBook);

// The opening book, in the working directory.
inline constexpr const char* BookFileName = "Drogun.book";
