// What both doors tell of the search's thinking: the score as GUIs show them.
//
// xboard's line stays "ply score time nodes pv" although UCI's tells the selective depth and
// the table's fill: xboard's optional fields (selective depth, speed, tbhits, then a tab before
// the PV) go into its Engine Output columns, but its own message line above the board shows
// them as the PV's first words, as older interfaces show them too (the protocol says as much).
#pragma once

// xboard's score of a mate: 100000 + N for a mate in N moves, -100000 - N for being mated
// in N, and -100000 alone for being mated on the board.
inline constexpr int MateScoreThinking = 100000;

// A search score as xboard's thinking lines give it: centipawns, or a mate as MateScoreThinking
// tells.
int ThinkingScore(int score);

// Whether a search score announces a mate; its distance in moves of the mating side,
// negative when the side to move is mated (UCI's "mate N").
bool IsMateScore(int score);
int MateInMoves(int score);
