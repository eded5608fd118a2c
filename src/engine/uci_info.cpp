// The thinking lines of a UCI search.
#include "engine/uci_info.h"

#include <cstdlib>
#include <sstream>

#include "search/scores.h"
#include "search/search_plies.h"

namespace {

// A score this close to MateBase can only be a mate: no search line is longer.
constexpr int MateScoreBound = MateBase - SearchPlyCount;

bool isMoveText(const std::string& word) {
    auto square = [&](std::size_t i) {
        return word[i] >= 'a' && word[i] <= 'h' && word[i + 1] >= '1' && word[i + 1] <= '8';
    };
    if (word.size() != 4 && word.size() != 5) return false;
    return square(0) && square(2);
}

}  // namespace

std::string UciScore(int score) {
    if (score >= MateScoreBound && score < MateBase) {
        // The mating side's moves: the plies to the mate, the mating one included.
        return "mate " + std::to_string((MateBase - score + 1) / 2);
    }
    if (score <= -MateScoreBound && score > -MateBase) {
        return "mate -" + std::to_string((MateBase + score) / 2);
    }
    return "cp " + std::to_string(score);
}

std::string UciPv(const char* pvText) {
    std::istringstream words(pvText);
    std::string word, moves;
    while (words >> word && isMoveText(word)) {
        if (!moves.empty()) moves += ' ';
        moves += word;
    }
    return moves;
}

std::string UciInfoLine(std::uint32_t depth, int score, std::uint32_t nodes,
                        std::uint32_t milliseconds, const char* pvText) {
    const std::uint64_t nps = milliseconds == 0 ? 0 : std::uint64_t(nodes) * 1000 / milliseconds;
    std::string line = "info depth " + std::to_string(depth) + " score " + UciScore(score) +
                       " time " + std::to_string(milliseconds) + " nodes " + std::to_string(nodes) +
                       " nps " + std::to_string(nps);
    const std::string pv = UciPv(pvText);
    if (!pv.empty()) line += " pv " + pv;
    return line;
}
