// A game kept in the test process by the engine's own rules, to check every move an engine
// prints. It uses the engine's global position, so one referee game at a time.
#pragma once

#include <string>
#include <vector>

namespace referee {

enum class Outcome { Going, Mate, Stalemate, Draw };

// Sets up the game from a FEN; false when the setup rejects it.
bool setUp(const char* fen);
// Plays a move given in coordinate text when it is legal for the side to move; false, with
// nothing changed, otherwise.
bool play(const std::string& text);
// The same for a move in SAN, as xboard's thinking lines give them ("Nf3", "exd5", "O-O").
bool playSan(const std::string& san);
// The coordinate text of the legal move with that SAN; empty when there is none.
std::string coordinateOf(const std::string& san);
// The legal moves of the side to move, in coordinate text.
std::vector<std::string> legalMoves();
// Whether the side to move is mated or stalemated, or the game drawn by too little material,
// the fifty-move count or a third occurrence of the position.
Outcome outcome();
// "w" or "b".
const char* sideToMoveLetter();

}  // namespace referee
