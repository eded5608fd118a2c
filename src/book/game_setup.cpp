// Setting up a position to play or test from.
#include "book/game_setup.h"

#include "notation/setup.h"
#include "search/search_plies.h"
#include "search/transposition.h"

bool SetupPosition(const char* text, bool keepTable) {
    if (!PlacePosition(text)) return false;

    // Entries of an earlier game or test would answer for this one; the book's lines come back
    // as generation 0, and every search after them stores generation 1.
    if (!keepTable) clearTranspositionTable();
    ttGeneration = 1;

    if (!ReadEpdOperand()) return false;
    clearHistoryTable();
    return true;
}
