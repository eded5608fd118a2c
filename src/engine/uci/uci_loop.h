// The engine's second front door: the UCI protocol on standard input and output, chosen with
// "drogun --uci" for the GUIs that speak nothing else.
#pragma once

#include <istream>

// Starts the search thread and builds the tables, then reads and carries out UCI commands
// until "quit" or the end of input.
void UciLoop();
// The same over any input stream.
void RunUciCommands(std::istream& input);
