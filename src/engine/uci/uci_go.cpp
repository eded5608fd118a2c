// The thinking time of a UCI search.
#include "engine/uci/uci_go.h"

#include <algorithm>
#include <cstdlib>

namespace {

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

ClockReport ReportFor(const GoFields& fields, Colour side) {
    ClockReport report;
    report.ownMs = fields.clock[side] >= 0 ? fields.clock[side] : fields.clock[side ^ 1];
    report.incrementMs = fields.increment[side];
    report.movesLeft = fields.movesToGo;
    report.fixedMs = fields.fixedTime;
    report.depth = fields.depth;
    report.infinite = fields.infinite;
    return report;
}
