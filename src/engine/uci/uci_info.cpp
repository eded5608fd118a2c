// The thinking lines of a UCI search.
#include "engine/uci/uci_info.h"

#include "engine/session/thinking.h"

std::string UciScore(int score) {
    if (IsMateScore(score)) return "mate " + std::to_string(MateInMoves(score));
    return "cp " + std::to_string(score);
}

std::string UciInfoLine(std::uint32_t depth, int score, std::uint32_t nodes,
                        std::uint32_t milliseconds, const char* pvText) {
    const std::uint64_t nps = milliseconds == 0 ? 0 : std::uint64_t(nodes) * 1000 / milliseconds;
    std::string line = "info depth " + std::to_string(depth) + " score " + UciScore(score) +
                       " time " + std::to_string(milliseconds) + " nodes " + std::to_string(nodes) +
                       " nps " + std::to_string(nps);
    const std::string pv = PvMoves(pvText);
    if (!pv.empty()) line += " pv " + pv;
    return line;
}
