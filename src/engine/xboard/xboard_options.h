// xboard's view of the engine's settings: the "feature option=..." lines its Engine Settings
// dialog is built from, and the "option" command, both from the one table of options.
#pragma once

#include <istream>
#include <string>

#include "engine/session/engine_options.h"

// "feature option=\"NAME -TYPE ...\"", without the line end: a check's default as 1 or 0, a
// spin's default and range, a combo's choices with the default starred, a string's default; a
// button has only its type.
std::string XboardOptionFeature(const EngineOption& option);

// Prints the feature line of every option the table shows to xboard, in the table's order.
void PrintOptionFeatures();

// "option NAME=VALUE", or "option NAME" for a button: the rest of the command's line. A value
// refused or an unknown name changes nothing and is answered "Error (...): option ...". Only
// while no search runs.
void ReadOption(std::istream& input);
