// The xboard start-up handshake and the command loop of the main thread.
#pragma once

#include <istream>

#include <string>

// Announces the features, starts the search thread and builds the tables; the GUI's first word
// should be "xboard".
bool Handshake(const std::string& firstWord);
// Runs the handshake with the first word the GUI sent, then reads and carries out commands
// until "quit" or the end of input.
void RunCommands(std::istream& input, const std::string& firstWord);
// The same, reading the first word from the input first.
void RunCommands(std::istream& input);
