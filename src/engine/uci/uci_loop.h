// The engine's second front door: the UCI protocol on standard input and output, chosen with
// "drogun --uci" for the GUIs that speak nothing else.
#pragma once

#include <istream>

#include <string>

// Starts the search thread and builds the tables, then reads and carries out UCI commands
// until "quit" or the end of input, the first line given (for a door chosen by it), if any.
void RunUciCommands(std::istream& input, const std::string& firstLine = "");
