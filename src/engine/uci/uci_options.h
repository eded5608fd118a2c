// UCI's view of the engine's settings: the "option name ..." lines of the "uci" reply and
// "setoption", both from the one table of options.
#pragma once

#include <string>
#include <vector>

#include "engine/session/engine_options.h"

// "option name NAME type TYPE ...", without the line end: a check's and a spin's default (and
// the spin's range), a combo's default and its choices after "var", a string's default
// ("<empty>" for none); a button has only its type.
std::string UciOptionLine(const EngineOption& option);

// Prints the line of every option the table shows to UCI, in the table's order.
void PrintUciOptions();

// "setoption name <name> [value <value>]", the words after "setoption": the name and the value
// may hold blanks. A value refused, or an unknown name, changes nothing and is told in an
// info string.
void SetUciOption(const std::vector<std::string>& words);
