// UCI's "go": the search runs on the session's supervised search while the command loop goes
// on reading, and answers "bestmove".
#pragma once

#include "engine/uci/uci_go.h"

// The "go" command: a book move is answered at once (not in an infinite search, whose answer
// must wait for "stop"); otherwise the search starts with the budget and this returns while it
// runs. After each completed iteration the GUI gets an "info" line, and always at least one
// before "bestmove". The search ends with "bestmove <m>": a legal move always, "bestmove 0000"
// only when there is none.
void StartUciSearch(const GoFields& fields);
