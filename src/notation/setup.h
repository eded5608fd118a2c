// Positions from FEN and EPD text, and the FEN of the current position.
#pragma once

inline constexpr const char* initialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Sets up the position (live and game copies) from FEN or EPD text; loads the opening book
// when asked. False on a syntax error, a position without one king of each colour, or an
// EPD move operand that cannot be read.
bool SetupPosition(const char* text, bool loadBook);

// Writes the four FEN fields of the position; the buffer must hold 100 bytes.
void WriteFen(char* buffer);
