// The thinking time of a UCI search.
#include "engine/uci/uci_go.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/session/door_input.h"

namespace {

// The number after a field's name, if the next word is one.
bool readNumber(const std::vector<std::string>& words, std::size_t& i, std::int64_t& value) {
    if (i + 1 >= words.size()) return false;
    const std::optional<long long> number = ReadNumber(words[i + 1]);
    if (!number) return false;
    value = *number;
    ++i;
    return true;
}

constexpr const char* FieldNames[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                                     "nodes", "mate", "searchmoves", "infinite", "ponder"};

bool isFieldName(const std::string& word) {
    return std::find(std::begin(FieldNames), std::end(FieldNames), word) != std::end(FieldNames);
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
        // No time at all, or less, is a move at once; a depth below 1 is one iteration.
        else if (word == "movetime") {
            if (readNumber(words, i, fields.fixedTime)) fields.fixedTime = std::max<std::int64_t>(fields.fixedTime, 0);
        } else if (word == "depth") {
            if (readNumber(words, i, fields.depth)) fields.depth = std::max<std::int64_t>(fields.depth, 1);
        } else if (word == "nodes") {
            if (readNumber(words, i, fields.nodes)) fields.nodes = std::max<std::int64_t>(fields.nodes, 1);
        } else if (word == "mate") {
            if (readNumber(words, i, fields.mate)) fields.mate = std::max<std::int64_t>(fields.mate, 1);
        } else if (word == "searchmoves") {
            // The moves run to the next field's name.
            while (i + 1 < words.size() && !isFieldName(words[i + 1])) fields.searchMoves.push_back(words[++i]);
        }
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
