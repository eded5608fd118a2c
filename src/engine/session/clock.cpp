// Time control.
#include "engine/session/clock.h"

#include "engine/session/book_choice.h"

std::uint32_t movesPerControl = 40;
std::uint32_t incrementMs;
std::uint32_t moveTime;

namespace {

// Sudden death and pure increment games share the clock out as if 40 moves were to come.
constexpr std::uint32_t DefaultMovesPerControl = 40;
// Below two seconds nothing is held back; from there on one second stays in reserve.
constexpr std::int64_t ReserveThreshold = 200;
constexpr std::uint32_t ReserveCentiseconds = 100;
// An own clock of this many centiseconds thinks practically without limit.
constexpr std::uint32_t TestClockCentiseconds = 4123456689u;
// A failed-low iteration gets extra time only when the move has more than this.
constexpr std::uint32_t ExtraTimeThreshold = 2000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal digits of a text, 0 when it starts otherwise (a sign included).
std::uint32_t leadingNumber(const char*& text) {
    std::uint32_t value = 0;
    while (isDigit(*text)) value = value * 10 + std::uint32_t(*text++ - '0');
    return value;
}

}  // namespace

void SetOwnClock(std::int64_t centiseconds) {
    if (centiseconds < 0) centiseconds = 0;
    auto clock = std::uint32_t(centiseconds);
    if (centiseconds >= ReserveThreshold) clock -= ReserveCentiseconds;
    moveTime = incrementMs + 10 * (clock / movesPerControl);
}

void SetLevel(std::uint32_t moves, std::uint32_t incrementMilliseconds) {
    movesPerControl = moves == 0 ? DefaultMovesPerControl : moves;
    incrementMs = incrementMilliseconds;
}

std::uint32_t SecondsTextToMilliseconds(const char* text) {
    // Digit by digit rather than through a floating-point product, which would round
    // "0.29" down to 289.
    std::uint32_t milliseconds = leadingNumber(text) * 1000;
    if (*text == '.') {
        ++text;
        for (std::uint32_t scale = 100; scale > 0 && isDigit(*text); scale /= 10)
            milliseconds += scale * std::uint32_t(*text++ - '0');
    }
    return milliseconds;
}

void SetLevelFromFields(const char* moves, const char* /*base*/, const char* incrementSeconds) {
    SetLevel(leadingNumber(moves), SecondsTextToMilliseconds(incrementSeconds));
}

void SetTestClock() { moveTime = incrementMs + 10 * (TestClockCentiseconds / movesPerControl); }

void ApplyFirstMoveOutOfBook() {
    lastMoveFromBook = false;
    const std::uint32_t t = moveTime;
    const std::uint32_t tripled = 3 * t;
    const std::uint32_t controlShare = movesPerControl * t / 10;
    moveTime = tripled < controlShare ? tripled : controlShare;
}

SearchBudget MoveBudget() {
    SearchBudget budget;
    budget.timed = true;
    budget.moveTime = moveTime;
    // About half of what is left on the clock.
    if (moveTime > ExtraTimeThreshold) budget.extraTime = movesPerControl * moveTime / 2;
    return budget;
}
