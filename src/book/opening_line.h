// Opening lines as people write them ("1. e4 e5 2. Nf3 Nc6", or "e2e4 e7e5 g1f3") read into
// the exact move codes of a book line.
#pragma once

#include <string>

#include "board/types.h"
#include "book/book.h"

enum class LineFault {
    None,
    Unreadable,  // a word that is neither SAN, a coordinate move, a move number nor a result
    Illegal,     // no legal move of the position fits the word
    Ambiguous,   // more than one legal move fits the word
    NoMoves,     // the text names no move at all
};

struct OpeningLine {
    Move moves[BookLineCapacity];
    int length = 0;
    bool cut = false;  // the text went on past BookLineCapacity moves; the rest is left out
    LineFault fault = LineFault::None;
    std::string faultyMove;  // the word that could not be played
};

// Reads the moves of text from the current position, each resolved against the legal moves of
// its position: SAN with or without move numbers, check signs and annotations, or coordinate
// moves with a promotion letter. Reading stops at a result ("1-0", "0-1", "1/2-1/2", "*").
// True when every move was found; the position is left as it was either way.
bool ReadOpeningLine(const std::string& text, OpeningLine& line);
