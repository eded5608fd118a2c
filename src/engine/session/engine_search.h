// The engine's own search, run while the door goes on reading commands: a supervising thread
// keeps its time, ends it and hands the door the move to play, then, when asked, thinks on
// the opponent's time. Both doors drive every search of theirs through here, one at a time.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "engine/session/clock.h"
#include "search/iterative_deepening.h"

// What to do after a move: think on the opponent's time or not, and about which reply.
struct PonderRequest {
    bool ponder = false;
    // The reply the engine expects. It is played on the game for the pondering, and taken
    // back unless it comes (PonderHit). NoMove: ponder on the position as it stands.
    Move expected = NoMove;
};

// Called on the supervising thread once the search has stopped, unless it was cancelled, with
// the move to play (NoMove only when the side to move has no legal move) and its score. The
// search thread rests; the live position is the game's. Its answer says whether to ponder.
using SearchAnswer = PonderRequest (*)(Move move, std::int16_t score);

// Starts a search of the live position within the budget; each completed iteration goes to
// the listener (on the search thread; nullptr for none). Returns while it runs. Any search
// still running is waited for first. A search started to ponder (UCI's "go ponder") runs until
// PonderHit gives it its budget, or until stopped.
void StartEngineSearch(const SearchBudget& budget, IterationListener listener, SearchAnswer answer,
                       bool ponder = false);

// Whether a search started here has not yet been waited for: it runs, ponders, or has
// answered and not been joined.
bool EngineSearchActive();
// Whether the search thinks on the opponent's time.
bool Pondering();
// The opponent has played what the pondering expected: the search goes on as the engine's
// own, within the budget (asked for now, with the reply in the game) less the time it has
// pondered. replyText is the reply in coordinates for a pondering the session started itself
// (the reply is on the board already), nullptr for one the GUI started (UCI's "ponderhit").
// False, with nothing changed, when it was not pondering on that reply.
bool PonderHit(const char* replyText, SearchBudget (*budgetNow)());
// No pondering may start after this search's answer (xboard's "easy" while the engine thinks).
void RefusePondering();
// The search ends now and answers with the best move found so far (xboard's "?", UCI's
// "stop"). Returns at once; WaitForEngineSearch waits for the answer.
void MoveNow();
// The search ends without answering: a command has changed the game under it. A pondering is
// given up and its expected move taken back. Returns when the search thread rests. A move
// answered before this came is not taken back.
void CancelEngineSearch();
// Waits until the search has answered and the search thread rests; at once without a search.
// A pondering not asked to stop (MoveNow) is given up first: it would never end by itself.
void WaitForEngineSearch();
// Milliseconds since the running (or last) search started.
std::uint32_t EngineSearchMilliseconds();

// The move to play for a search's result: the searched move when it is legal, otherwise the
// first legal move (a search cut off before anything was known of the root may leave none or
// an untested one). NoMove without a legal move.
Move MoveToPlay(Move searched);
