// The developer's commands of both doors: the board, its evaluation term by term and a perft
// count split by root move, as lines of text for the door to print. None may run while a search
// does: they read, and perft moves on, the live position.
#pragma once

#include <string>
#include <vector>

// The board drawn in text, White at the bottom, then the FEN and the position's key.
std::vector<std::string> BoardLines();
// The evaluation's terms from White's view and the total from both sides'.
std::vector<std::string> EvalLines();
// perft to the depth (1 to the generator's limit), one line per root move ("e2e4: 20"), then a
// blank line and "Nodes searched: N" as other engines print it, so perft tools can compare; an
// error line for a depth out of range or an illegal position.
std::vector<std::string> PerftLines(int depth);

// "bench [depth]" typed in a protocol session: what `drogun bench` prints, searched on the
// session's own thread (the signature holds with the default table size). The session is idle
// before; after it the game is forgotten and the initial position quietly set up.
void RunBenchInSession(const std::string& depthText);
