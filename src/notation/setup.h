// Positions from FEN and EPD text, and the FEN of the current position.
#pragma once

inline constexpr const char* initialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Places the position of FEN or EPD text on the board, live and game copies, with the ply
// stack reset to it (the fifty-move count starting at the FEN's half-move clock, 0 without
// one), and keeps its EPD move operand for ReadEpdOperand. False on a syntax error, a position
// without one king of each colour or with a pawn on the first or last rank, and one whose
// side to move could take the king; no playable position is left then. An en-passant square
// that no double step can have left is read as none.
// SetupPosition (book/game_setup.h) is the whole setup of a game or test position.
bool PlacePosition(const char* text);
// Reads the best-move or avoid-move operand of the text placed last into the position's EPD
// moves. False, with a warning on the console, when it names no move of the position.
bool ReadEpdOperand();

// Room for the four FEN fields WriteFen writes and their closing NUL: 64 squares with their
// rank separators, the side, the four rights and the en-passant square, with room to spare.
inline constexpr int FenTextSize = 100;

// Writes the four FEN fields of the position; the buffer must hold FenTextSize bytes.
void WriteFen(char* buffer);
