// The opening book: lines of moves from the initial position, stored as table entries.
#pragma once

#include <cstdint>

#include "board/types.h"

// The longest line a book record holds.
inline constexpr int BookLineCapacity = 64;

// Stores every line of the book file into the transposition table, the line drawn at random
// last, so that its moves win wherever lines meet. The draw is seeded from the current time in
// seconds. False when the position is not the initial one, when the file cannot be opened or
// read, when a line does not play out, or when the file does not hold exactly the number of
// records its header announces; the lines stored before a failure stay in the table.
bool LoadBook(const char* fileName);
// The same with the seed of the draw given.
bool LoadBook(const char* fileName, std::uint32_t seed);

// The record a load with this seed draws out of `announced`: records are counted down, the
// first one having the count `announced` and the last the count 1. 0 (none) for a count
// below 1.
long long DrawBookRecord(long long announced, std::uint32_t seed);

// Plays the line from the current position and, walking back, makes each move the book move
// of the position it is played from (slot A of its bucket, generation 0). False, with nothing
// written and the position as it was, when a move is not generated in its position.
bool StoreBookLine(const Move* moves, int length);
