// xboard's analysis mode: the search analyses the game's current position without a time
// limit, printing a thinking line after each iteration, while the command loop goes on
// reading commands.
#pragma once

// Whether the engine is in analysis mode.
bool Analysing();
// "analyze": enters analysis mode and starts analysing the current position.
void EnterAnalysis();
// Stops the search, if one runs, so that the position may change. The mode stays.
void PauseAnalysis();
// Starts the analysis of the position as it now is (after PauseAnalysis).
void ResumeAnalysis();
// "exit": stops the search and leaves analysis mode for force mode.
void LeaveAnalysis();
// ".": the search's status line "stat01: ..." while the analysis runs.
void PrintAnalysisStatus();
