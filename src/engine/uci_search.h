// One UCI search at a time, run while the command loop goes on reading: a supervising thread
// keeps its time, ends it and answers "bestmove".
#pragma once

#include "engine/uci_time.h"

// The "go" command: a book move is answered at once (not in an infinite search, whose answer
// must wait for "stop"); otherwise the search starts with the budget and this returns while it
// runs. After each completed iteration the GUI gets an "info" line. The search ends with
// "bestmove <m>": a legal move always, "bestmove 0000" only when there is none.
void StartUciSearch(const GoFields& fields);

// Whether a search started by StartUciSearch has not yet been waited for.
bool uciSearchActive();

// "stop": the search ends at once and answers.
void StopUciSearch();

// Waits until the search has answered and the search thread rests; at once without a search.
void WaitForUciSearch();
