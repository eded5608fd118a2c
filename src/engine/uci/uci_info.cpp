// The thinking lines of a UCI search.
#include "engine/uci/uci_info.h"

#include "engine/session/thinking.h"
#include "notation/move_text.h"

// Formats search reports as UCI text; the info line gets its score field from the score function,
// which puts mate distance before centipawns.
std::string UciScore(int score) {
    if (IsMateScore(score)) return "mate " + std::to_string(MateInMoves(score));
    return "cp " + std::to_string(score);
}

std::string UciInfoLine(const IterationReport& report) {
    const std::uint32_t ms = report.milliseconds;
    const std::uint64_t nps = ms == 0 ? 0 : std::uint64_t(report.nodes) * 1000 / ms;
    // Under MultiPV every line says which it is; a search of one line says nothing of it.
    const std::string which = report.line > 0 ? " multipv " + std::to_string(report.line) : std::string();
    std::string line = "info depth " + std::to_string(report.depth) + which + " score " + UciScore(report.score) +
                       " time " + std::to_string(ms) + " nodes " + std::to_string(report.nodes) + " nps " +
                       std::to_string(nps);
    // After the fields every line has, in the order they always had, which tools read the
    // lines by. A line that tells what the table knew, not what a search reached, has no
    // selective depth.
    if (report.selectiveDepth > 0) line += " seldepth " + std::to_string(report.selectiveDepth);
    if (report.hashfull >= 0) line += " hashfull " + std::to_string(report.hashfull);
    if (!report.pv.empty()) {
        line += " pv";
        char text[MoveTextSize];
        for (const Move move : report.pv) {
            MoveToText(text, move);
            line += ' ';
            line += text;
        }
    }
    return line;
}

std::string UciCurrentMoveLine(const RootMoveReport& report) {
    char text[MoveTextSize];
    MoveToText(text, report.move);
    return "info depth " + std::to_string(report.depth) + " currmove " + text + " currmovenumber " +
           std::to_string(report.number);
}
