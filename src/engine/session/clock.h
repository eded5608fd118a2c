// The clock: how long the engine may think on its next move, one rule for both doors.
#pragma once

#include <cstdint>

// How a search is to end.
struct SearchBudget {
    bool timed = false;           // ends when moveTime is up
    std::uint32_t moveTime = 0;   // milliseconds
    std::uint32_t extraTime = 0;  // granted once when the root has just failed low
    std::uint8_t depth = 64;      // the depth limit handed to the search (64: none)
    bool untilStop = false;       // ends only on request (UCI "infinite", analysis, pondering)
};

// What a GUI has said of the clock for the engine's next move.
struct ClockReport {
    std::int64_t ownMs = -1;      // the engine's own clock; -1: not given
    std::int64_t incrementMs = 0; // added to the clock after each move
    std::int64_t movesLeft = 0;   // moves to make in this control, this one included; 0: all
    std::int64_t fixedMs = -1;    // a fixed time for this move (xboard's st, UCI's movetime)
    std::int64_t depth = 0;       // no iteration deeper than this; 0: no limit
    bool infinite = false;        // until the GUI says stop
};

// Sudden death and increment games share out the clock as if this many moves were still to
// come: a game of ordinary length.
inline constexpr std::int64_t OrdinaryMovesToCome = 30;

// The budget of the engine's next move. The own clock, less a reserve (a second from two
// seconds on, a quarter below) and a safety margin for the engine's own overhead, is shared
// out over the moves left in the control plus one, or over OrdinaryMovesToCome, and the
// increment comes on top. The first searched move after book moves may take three times its
// share. No move, its extra time for a root that has just failed low included, ever takes more
// than a third of the clock less the margin: the clock after a move keeps at least twice what
// the move took, and in increment games the engine spends its increments, not its cushion.
// A fixed time is used as it is, less the margin, without extra time; a depth limit ends the
// iterations there; neither clock nor time nor depth, or "infinite", searches until stopped.
SearchBudget BudgetFor(const ClockReport& report, bool firstOutOfBook);

// The engine's own overhead: milliseconds from the end of a timed search's wait to its move's
// output, as measured on the moves so far (the largest seen). The safety margin grows with it.
void NoteAnswerDelay(std::uint32_t milliseconds);
std::uint32_t SafetyMarginMs();
// The GUI's own lag, as its user sets it (the "Move Overhead" option): milliseconds kept back
// from every move's time on top of the safety margin. 0 at the start.
void SetMoveOverhead(std::uint32_t milliseconds);
std::uint32_t MoveOverheadMs();
// Back to no delay measured, as in a fresh process (the clock's tests start from there).
void ForgetAnswerDelays();
