// The book's move for the game's position.
#include "engine/session/book_choice.h"

#include "movegen/legal_moves.h"
#include "search/transposition.h"

Move BookMove() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryGeneration(*entry) != 0) return NoMove;
    const Move move = entryMove(*entry);
    return isLegalMove(move) ? move : NoMove;
}
