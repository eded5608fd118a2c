// The thinking time of a UCI search.
#include "engine/uci/uci_go.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Below two seconds nothing is held back; from there on one second stays in reserve.
constexpr std::int64_t ReserveThresholdMs = 2000;
constexpr std::int64_t ReserveMs = 1000;
// A failed-low iteration gets extra time only when the move has more than this.
constexpr std::uint32_t ExtraTimeThreshold = 2000;
constexpr std::int64_t DeepestDepth = 64;
// The search's first iteration: a lower limit would search nothing at all.
constexpr std::int64_t ShallowestDepth = 2;

// The number after a field's name, if the next word is one.
bool readNumber(const std::vector<std::string>& words, std::size_t& i, std::int64_t& value) {
    if (i + 1 >= words.size()) return false;
    const std::string& text = words[i + 1];
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    value = number;
    ++i;
    return true;
}

}  // namespace

GoFields ParseGoFields(const std::vector<std::string>& words) {
    GoFields fields;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A clock below zero (a flag already fallen) is an empty one.
        if (word == "wtime") {
            if (readNumber(words, i, fields.clock[White])) fields.clock[White] = std::max<std::int64_t>(fields.clock[White], 0);
        } else if (word == "btime") {
            if (readNumber(words, i, fields.clock[Black])) fields.clock[Black] = std::max<std::int64_t>(fields.clock[Black], 0);
        }
        else if (word == "winc") readNumber(words, i, fields.increment[White]);
        else if (word == "binc") readNumber(words, i, fields.increment[Black]);
        else if (word == "movestogo") readNumber(words, i, fields.movesToGo);
        else if (word == "movetime") readNumber(words, i, fields.fixedTime);
        else if (word == "depth") readNumber(words, i, fields.depth);
        else if (word == "infinite") fields.infinite = true;
        else if (word == "ponder") fields.ponder = true;
    }
    return fields;
}

SearchBudget BudgetFor(const GoFields& fields, Colour side, bool firstOutOfBook) {
    SearchBudget budget;
    if (fields.depth > 0) budget.depth = std::uint8_t(std::clamp(fields.depth, ShallowestDepth, DeepestDepth));
    if (fields.infinite) {
        budget.untilStop = true;
        return budget;
    }
    if (fields.fixedTime >= 0) {
        budget.timed = true;
        budget.moveTime = std::uint32_t(std::min<std::int64_t>(fields.fixedTime, UINT32_MAX));
        return budget;
    }
    // A GUI that sends only the other side's clock means the same for both.
    const std::int64_t clock = fields.clock[side] >= 0 ? fields.clock[side] : fields.clock[side ^ 1];
    if (clock < 0) {
        // Neither a clock nor a time: the search ends at its depth limit, or at "stop" when
        // it has none.
        budget.untilStop = fields.depth <= 0;
        return budget;
    }

    const std::int64_t moves = fields.movesToGo > 0 ? fields.movesToGo : SuddenDeathMoves;
    const std::int64_t increment = std::max<std::int64_t>(fields.increment[side], 0);
    const std::int64_t usable = clock >= ReserveThresholdMs ? clock - ReserveMs : clock;
    std::int64_t time = increment + 10 * (usable / 10 / moves);
    if (firstOutOfBook) time = std::min(3 * time, moves * time / 10);
    // Never more than the clock holds, increment or not.
    const std::int64_t ceiling = clock >= ReserveThresholdMs ? clock - ReserveMs : clock / 2;
    time = std::clamp<std::int64_t>(time, 0, ceiling);

    budget.timed = true;
    budget.moveTime = std::uint32_t(std::min<std::int64_t>(time, UINT32_MAX));
    if (budget.moveTime > ExtraTimeThreshold) {
        const std::int64_t extra = std::min(moves * time / 2, ceiling - time);
        budget.extraTime = std::uint32_t(std::clamp<std::int64_t>(extra, 0, UINT32_MAX));
    }
    return budget;
}
