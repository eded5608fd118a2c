// The board of xboard's "edit" mode, the old way of setting up a position: men are put on and
// taken off square by square, and "." sets the game up from what stands.
#pragma once

#include <array>
#include <string>

#include "board/types.h"

class EditedBoard {
public:
    // Starts from the placement field of a FEN text; empty when there is none.
    explicit EditedBoard(const std::string& fen);
    // One command of the mode: "c" (the other colour puts its men from now on; White first),
    // "#" (an empty board), "Pa4" (a man of the colour on a4), "xa4" (a4 emptied). False when
    // the word is none of them; nothing changes then.
    bool Apply(const std::string& word);
    // The position as FEN, `side` to move. The edit keeps no history: castling is open to a
    // king and rook on their home squares, no en-passant capture is possible and the fifty
    // moves count from zero.
    std::string Fen(Colour side, int fullmoveNumber) const;

private:
    // Rank 8 first, as FEN has it; '.' for an empty square.
    std::array<char, 64> squares_;
    bool white_ = true;

    char at(char file, char rank) const;
};
