// What both doors tell of the search's thinking: the principal variation's moves and the
// score as GUIs show them.
#pragma once

#include <string>

// The moves of the search's principal variation text ("e2e4 e7e5 NOE ", "... # ", the
// stalemate text), without its endings, separated by blanks: coordinate moves only, a
// promotion's letter included.
std::string PvMoves(const char* pvText);

// A search score as xboard's thinking lines give it: centipawns, or 100000 + N for a mate in
// N moves and -100000 - N for being mated in N moves.
int ThinkingScore(int score);

// Whether a search score announces a mate; its distance in moves of the mating side,
// negative when the side to move is mated (UCI's "mate N").
bool IsMateScore(int score);
int MateInMoves(int score);
