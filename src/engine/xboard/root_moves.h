// The root moves the xboard GUI has a say in: those the engine may choose from ("exclude",
// "include", announced with feature exclude=1) and the one it suggests to its user ("hint").
#pragma once

#include <istream>
#include <string>

// "feature exclude=1", with its line end.
void PrintExcludeFeature();

// "exclude MOVE", "include MOVE", "exclude all", "include all" (`command` is the first word;
// the rest of its line follows in the input): the moves the engine may play or analyse in the
// game position. A word that is no legal move there changes nothing. Only while no search
// runs: an analysis starts again with the moves left.
void ReadExclusion(const std::string& command, std::istream& input);

// "hint": "Hint: MOVE", the move the engine expects the side to move to play; nothing when it
// has none to suggest. While no search runs, or while pondering.
void AnswerHint();
