// xboard's clock commands.
#include "engine/xboard/xboard_clock.h"

namespace {

std::int64_t movesPerControl = 0;
std::int64_t incrementMs = 0;
std::int64_t ownClockMs = -1;
std::int64_t fixedMoveMs = -1;
std::int64_t depthLimit = 0;
// Whether the fixed time is the one "test" set: it lasts only until the GUI tells a clock.
bool testClock = false;

// Until the GUI has told a clock, a time or a depth, a move gets this long: a GUI always tells
// one before a game, and the engine must answer all the same.
constexpr std::int64_t UntoldClockMoveMs = 1000;
// "test" thinks about twelve days: practically without limit.
constexpr std::int64_t TestMoveMs = 1030864170;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal digits of a text, 0 when it starts otherwise (a sign included).
std::int64_t leadingNumber(const char*& text) {
    std::int64_t value = 0;
    while (isDigit(*text) && value < UINT32_MAX) value = value * 10 + (*text++ - '0');
    return value;
}

// Digits from `at`, at least one; returns the index after them, or npos.
std::size_t skipDigits(const std::string& text, std::size_t at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at > start ? at : std::string::npos;
}

// Digits, then optionally the separator and more digits, and nothing else.
bool isNumberWithFraction(const std::string& text, char separator) {
    std::size_t at = skipDigits(text, 0);
    if (at == std::string::npos || at == text.size()) return at != std::string::npos;
    if (text[at] != separator) return false;
    return skipDigits(text, at + 1) == text.size();
}

// A game played after "test" under a clock the GUI tells must not think for twelve days.
void forgetTestClock() {
    if (!testClock) return;
    fixedMoveMs = -1;
    testClock = false;
}

}  // namespace

bool IsCountText(const std::string& text) { return skipDigits(text, 0) == text.size(); }

bool IsClockText(const std::string& text) {
    return IsCountText(!text.empty() && text[0] == '-' ? text.substr(1) : text);
}

bool IsSecondsText(const std::string& text) { return isNumberWithFraction(text, '.'); }

bool IsBaseText(const std::string& text) { return isNumberWithFraction(text, '.') || isNumberWithFraction(text, ':'); }

void SetOwnClock(std::int64_t centiseconds) {
    ownClockMs = centiseconds < 0 ? 0 : 10 * centiseconds;
    forgetTestClock();
}

std::uint32_t SecondsTextToMilliseconds(const char* text) {
    // Digit by digit rather than through a floating-point product, which would round
    // "0.29" down to 289.
    std::int64_t milliseconds = leadingNumber(text) * 1000;
    if (*text == '.') {
        ++text;
        for (std::int64_t scale = 100; scale > 0 && isDigit(*text); scale /= 10)
            milliseconds += scale * (*text++ - '0');
    }
    return std::uint32_t(milliseconds > UINT32_MAX ? UINT32_MAX : milliseconds);
}

void SetLevelFromFields(const char* moves, const char* /*base*/, const char* incrementSeconds) {
    movesPerControl = leadingNumber(moves);
    incrementMs = SecondsTextToMilliseconds(incrementSeconds);
    fixedMoveMs = -1;
    testClock = false;
}

void SetFixedTime(const char* seconds) {
    fixedMoveMs = SecondsTextToMilliseconds(seconds);
    testClock = false;
}

void SetDepthLimit(std::int64_t depth) { depthLimit = depth < 0 ? 0 : depth; }

void SetTestClock() {
    fixedMoveMs = TestMoveMs;
    testClock = true;
}

void StartNewGameClock() {
    depthLimit = 0;
    forgetTestClock();
}

ClockReport XboardClockReport(int fullmoveNumber) {
    ClockReport report;
    report.ownMs = ownClockMs;
    report.incrementMs = incrementMs;
    report.fixedMs = fixedMoveMs;
    report.depth = depthLimit;
    if (ownClockMs < 0 && fixedMoveMs < 0 && depthLimit == 0) report.fixedMs = UntoldClockMoveMs;
    if (movesPerControl > 0) {
        const std::int64_t played = (fullmoveNumber > 0 ? fullmoveNumber - 1 : 0) % movesPerControl;
        report.movesLeft = movesPerControl - played;
    }
    return report;
}
