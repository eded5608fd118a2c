// UCI's "go": the search runs on the session's supervised search while the command loop goes
// on reading, and answers "bestmove".
#pragma once

#include "engine/uci/uci_go.h"

// The "go" command: a book move is answered at once (not in an infinite search, whose answer
// must wait for "stop"); otherwise the search starts with the budget and this returns while it
// runs. After each completed iteration the GUI gets an "info" line, and always at least one
// before "bestmove". The search ends with "bestmove <m>": a legal move always, "bestmove 0000"
// only when there is none.
// With "ponder" the search thinks on the opponent's time and answers only after "stop", or goes
// on under its clock from "ponderhit" on. "bestmove" names the reply the search expects
// ("ponder <m>") when it has one.
void StartUciSearch(const GoFields& fields);

// "ponderhit": the pondering search goes on as the engine's own, its clock from the "go ponder".
void UciPonderHit();
