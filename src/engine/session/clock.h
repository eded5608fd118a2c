// Time control: how long the engine may think on its next move, and the end of a timed search.
#pragma once

#include <cstdint>

// How a search is to end.
struct SearchBudget {
    bool timed = false;           // ends when moveTime is up
    std::uint32_t moveTime = 0;   // milliseconds
    std::uint32_t extraTime = 0;  // granted once when the root has just failed low
    std::uint8_t depth = 64;      // the depth limit handed to the search (64: none)
    bool untilStop = false;       // ends only on request (UCI "infinite", analysis)
};

// All clock arithmetic is unsigned 32-bit in milliseconds: products wrap, divisions truncate.
extern std::uint32_t movesPerControl;  // the divisor applied to the own clock
extern std::uint32_t incrementMs;      // added to every move's time
extern std::uint32_t moveTime;         // the time for the engine's next move

// "time": the engine's own clock in centiseconds. A clock below zero (a flag already fallen)
// counts as empty.
void SetOwnClock(std::int64_t centiseconds);

// "level": moves per control (0 for sudden death and increment games) and the increment.
void SetLevel(std::uint32_t moves, std::uint32_t incrementMilliseconds);
// "level" as the GUI writes its three fields: "40", base "5" or "0:15" (not used), increment
// in seconds, "0" or "0.1". A field that is missing or does not start with a number counts as 0.
void SetLevelFromFields(const char* moves, const char* base, const char* incrementSeconds);
// Whole milliseconds of a decimal number of seconds, rounded down: "2.5" gives 2500.
std::uint32_t SecondsTextToMilliseconds(const char* text);

// "test": a clock of 4123456689 centiseconds without a reserve.
void SetTestClock();

// The first searched move after book moves gets the time the book saved: three times its
// share, or a tenth of the control's, whichever is less. Clears lastMoveFromBook.
void ApplyFirstMoveOutOfBook();

// The budget of the engine's next move: moveTime, and after it, when the root has just failed
// low on a move of more than two seconds, up to about half of the clock to finish the
// iteration.
SearchBudget MoveBudget();
