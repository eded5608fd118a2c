// The opening book: lines of moves from the initial position, stored as table entries.
#pragma once

// Stores every line of the book file into the transposition table; false when the book
// could not be stored whole.
bool LoadBook(const char* fileName);
