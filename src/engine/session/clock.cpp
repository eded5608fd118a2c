// The clock: how long the engine may think on its next move.
#include "engine/session/clock.h"

#include <algorithm>
#include <atomic>

namespace {

// Below two seconds a quarter of the clock is held back; from there on one second.
constexpr std::int64_t ReserveThresholdMs = 2000;
constexpr std::int64_t ReserveMs = 1000;
// No move takes more than this share of the clock (less the margin), extra time included, so
// the clock after a move still holds twice what the move took: should the machine stall for as
// long as the move lasted, the engine still has that time again and more. It matters where the
// increment is large beside the clock: the share and its increment would take nearly the whole
// clock each move and leave the engine living on about a second. Capped at a third, the clock
// settles at three increments and each move spends one, so the increments are used and the
// cushion kept. A half would keep a single increment in hand (about a second at 1 min + 1 s,
// no more than the plain reserve); a quarter would bank time that the game never gets to use.
// Controls of many moves without an increment never reach the cap before their last moves,
// the first searched move out of book included: three shares stay far below a third.
constexpr std::int64_t CapDivisor = 3;
// A failed-low iteration gets extra time only when the move has more than this.
constexpr std::int64_t ExtraTimeThresholdMs = 2000;
// The first iteration: a lower limit would search nothing at all.
constexpr std::int64_t ShallowestDepth = 2;
constexpr std::int64_t DeepestDepth = 64;
// The margin: a floor for the unmeasured (process scheduling, the GUI's own reading), and
// twice the worst measured delay, up to half a second.
constexpr std::uint32_t MarginFloorMs = 30;
constexpr std::uint32_t MarginCeilingMs = 500;

std::atomic<std::uint32_t> worstAnswerDelayMs{0};
std::atomic<std::uint32_t> moveOverheadMs{0};

std::uint32_t clampToMs(std::int64_t value) {
    return std::uint32_t(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}

}  // namespace

void NoteAnswerDelay(std::uint32_t milliseconds) {
    std::uint32_t worst = worstAnswerDelayMs.load();
    while (milliseconds > worst && !worstAnswerDelayMs.compare_exchange_weak(worst, milliseconds)) {
    }
}

void SetMoveOverhead(std::uint32_t milliseconds) { moveOverheadMs.store(milliseconds); }

std::uint32_t MoveOverheadMs() { return moveOverheadMs.load(); }

void ForgetAnswerDelays() { worstAnswerDelayMs.store(0); }

std::uint32_t SafetyMarginMs() {
    return std::min(MarginCeilingMs, MarginFloorMs + 2 * worstAnswerDelayMs.load());
}

SearchBudget BudgetFor(const ClockReport& report, bool firstOutOfBook) {
    SearchBudget budget;
    if (report.depth > 0) budget.depth = std::uint8_t(std::clamp(report.depth, ShallowestDepth, DeepestDepth));
    if (report.infinite) {
        budget.untilStop = true;
        return budget;
    }
    // The GUI's lag is no overhead the engine can measure: it comes on top of the margin.
    const std::int64_t margin = std::int64_t(SafetyMarginMs()) + MoveOverheadMs();
    if (report.fixedMs >= 0) {
        budget.timed = true;
        budget.moveTime = clampToMs(std::max<std::int64_t>(report.fixedMs - margin, report.fixedMs / 2));
        return budget;
    }
    if (report.ownMs < 0) {
        // Neither a clock nor a time: the search ends at its depth limit, or when stopped.
        budget.untilStop = report.depth <= 0;
        return budget;
    }

    const std::int64_t clock = report.ownMs;
    const std::int64_t reserve = clock >= ReserveThresholdMs ? ReserveMs : clock / 4;
    const std::int64_t usable = std::max<std::int64_t>(clock - reserve - margin, 0);
    const std::int64_t moves = report.movesLeft > 0 ? report.movesLeft + 1 : OrdinaryMovesToCome;
    std::int64_t time = usable / moves + std::max<std::int64_t>(report.incrementMs, 0);
    if (firstOutOfBook) time *= 3;
    // A third of the clock lies within the clock less its reserve for every clock.
    const std::int64_t cap = std::max<std::int64_t>(clock / CapDivisor - margin, 0);
    time = std::min(time, cap);

    budget.timed = true;
    budget.moveTime = clampToMs(time);
    if (time > ExtraTimeThresholdMs) budget.extraTime = clampToMs(cap - time);
    return budget;
}
