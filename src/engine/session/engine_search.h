// The search, run while the command thread goes on reading: a supervising thread keeps its
// time and ends it, then reports the answer (SearchAnswer) to the command thread; each
// completed iteration is reported as it ends (IterationReport). Neither writes the game: the
// session applies the reports. Only the session drives a search, one at a time.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "engine/session/clock.h"
#include "engine/session/search_events.h"

// Starts a search of the live position within the budget, its reports numbered `number`, and
// returns while it runs. The search thread must rest. A pondering search runs until PonderHit
// gives it a budget, or until stopped.
void StartEngineSearch(const SearchBudget& budget, bool ponder, SearchNumber number);

// Whether a search started here has not yet been joined.
bool EngineSearchActive();
// The answer of the search has been taken from the inbox: its supervisor is done.
void JoinEngineSearch();
// The pondering search goes on as the engine's own, within the budget less the time it has
// pondered; its reports are numbered `number` from now on. False when it was not pondering.
bool PonderHitEngineSearch(const SearchBudget& budget, SearchNumber number);
// The search ends now and answers with the best move found so far. Returns at once.
void MoveNowEngineSearch();
// The search ends without an answer; returns when the search thread rests. Reports already on
// their way carry a number the session no longer expects.
void CancelEngineSearch(SearchNumber staleFrom);
// Milliseconds since the running (or last) search started.
std::uint32_t EngineSearchMilliseconds();

// The line of a report: the moves from the live position, cut where the game would end, and
// the same in SAN. Only where the live position is the root, as below.
void SetReportLine(IterationReport& report, const Move* moves, int count);
// The table's line from the live position for the report's score and depth (the depth's
// plies, or for a mate the whole way to it), as moves and in SAN. Only where the live position
// is the root: with the search thread at rest or between iterations.
void ReadTableLine(IterationReport& report);

// The move to play for a search's result: the searched move when it is legal, otherwise the
// first legal move (a search cut off before anything was known of the root may leave none or
// an untested one). NoMove without a legal move.
Move MoveToPlay(Move searched);
