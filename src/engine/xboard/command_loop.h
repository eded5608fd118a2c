// The xboard start-up handshake and the command loop of the main thread.
#pragma once

#include <istream>

// Announces the features, starts the search thread and builds the tables.
bool Handshake();
// Runs the handshake, then reads and carries out commands until "quit" or the end of input.
void CommandLoop();
// The same over any input stream.
void RunCommands(std::istream& input);
