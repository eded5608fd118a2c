// xboard's analysis mode: the search thread analyses the game's current position without a
// time limit, printing a thinking line after each iteration, while the command loop goes on
// reading commands.
#pragma once

// Whether the engine is in analysis mode.
bool Analysing();
// "analyze": enters analysis mode and starts analysing the current position.
void EnterAnalysis();
// Stops the search, if one runs, and leaves the search thread resting, so that the position
// may change. The mode stays.
void PauseAnalysis();
// Starts the analysis of the position as it now is (after PauseAnalysis).
void ResumeAnalysis();
// "exit": stops the search and leaves analysis mode for force mode.
void LeaveAnalysis();

// A search score as xboard's thinking lines give it: centipawns, or 100000 + N for a mate in
// N moves and -100000 - N for being mated in N moves.
int ThinkingScore(int score);
// The moves of the search's principal variation text, without its endings ("NOE ", "# ", the
// stalemate text), separated by blanks.
void ThinkingPv(const char* pv, char* buffer, int size);
