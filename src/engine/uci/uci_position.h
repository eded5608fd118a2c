// The game position as a UCI GUI sends it: a start position and the moves played from it.
#pragma once

#include <string>
#include <vector>

// Sets up "startpos" or "fen <FEN>", then plays the moves after "moves", each tested for
// legality as a received xboard move is. An illegal move ends the list there: it is reported
// to the GUI as "info string illegal move <m>" and in the Log. A game that goes on from the
// position set up last is only continued, so the transposition table keeps what the search
// learnt. Runs only while no search runs. False when the position could not be set up.
bool SetUciPosition(const std::vector<std::string>& words);

// Forgets the position set up last, so that the next one is set up afresh ("ucinewgame", or a
// new table size, which took the book with the table).
void ForgetUciPosition();
