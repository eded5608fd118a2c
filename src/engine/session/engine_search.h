// The engine's own search, run while the door goes on reading commands: a supervising thread
// keeps its time, ends it and hands the door the move to play. Both doors drive every search
// of theirs through here, one at a time.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "engine/session/clock.h"
#include "search/iterative_deepening.h"

// Called on the supervising thread once the search has stopped, unless it was cancelled, with
// the move to play (NoMove only when the side to move has no legal move) and its score. The
// search thread rests; the live position is the game's.
using SearchAnswer = void (*)(Move move, std::int16_t score);

// Starts a search of the live position within the budget; each completed iteration goes to
// the listener (on the search thread; nullptr for none). Returns while it runs. Any search
// still running is waited for first.
void StartEngineSearch(const SearchBudget& budget, IterationListener listener, SearchAnswer answer);

// Whether a search started here has not yet been waited for: it runs, or has answered and
// not been joined.
bool EngineSearchActive();
// The search ends now and answers with the best move found so far (xboard's "?", UCI's
// "stop"). Returns at once; WaitForEngineSearch waits for the answer.
void MoveNow();
// The search ends without answering: a command has changed the game under it. Returns when
// the search thread rests. A move answered before this came is not taken back.
void CancelEngineSearch();
// Waits until the search has answered and the search thread rests; at once without a search.
void WaitForEngineSearch();
// Milliseconds since the running (or last) search started.
std::uint32_t EngineSearchMilliseconds();

// The move to play for a search's result: the searched move when it is legal, otherwise the
// first legal move (a search cut off before anything was known of the root may leave none or
// an untested one). NoMove without a legal move.
Move MoveToPlay(Move searched);
