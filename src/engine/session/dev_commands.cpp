// The developer's commands of both doors.
#include "engine/session/dev_commands.h"

#include <cinttypes>
#include <cstdio>

#include "board/position.h"
#include "book/game_setup.h"
#include "engine/session/game_record.h"
#include "engine/session/game_session.h"
#include "eval/evaluate.h"
#include "movegen/perft.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/clock.h"
#include "testsuite/bench_run.h"

namespace {

// Fills a printf pattern into a fixed buffer and returns it as a string. The values go through C
// varargs, so each must have exactly the type its specifier names, hence the casts at the callers.
// Text beyond 159 characters is cut off.
template <typename... Values>
std::string format(const char* pattern, Values... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The four fields WriteFen gives, with the fifty-move count and the move number after them.
std::string fullFen() {
    char fen[FenTextSize];
    WriteFen(fen);
    return format("%s %u %d", fen, unsigned(currentPly->fifty), GameFullmoveNumber());
}

}  // namespace

// Draws the board from the first field of the FEN, which runs from rank 8 down to rank 1, so rank
// starts at 8 and falls with each finished row.
std::vector<std::string> BoardLines() {
    const std::string fen = fullFen();
    const std::string separator = " +---+---+---+---+---+---+---+---+";
    std::vector<std::string> lines = {separator};
    std::string row = " |";
    int rank = 8;
    for (const char c : fen) {
        if (c == ' ') break;
        if (c == '/') continue;
        // A digit stands for that many empty squares: '3' adds three blank cells.
        if (c >= '1' && c <= '8') {
            for (int i = 0; i < c - '0'; ++i) row += "   |";
        } else {
            row += std::string(" ") + c + " |";
        }
        // A row starts with 2 characters and each square adds 4, so after eight squares it is 2 +
        // 8 * 4 = 34 long, the length of the separator. This ends the row, which is why '/' can be
        // skipped.
        if (row.size() == separator.size()) {
            lines.push_back(row + " " + std::to_string(rank--));
            lines.push_back(separator);
            row = " |";
        }
    }
    lines.push_back("   a   b   c   d   e   f   g   h");
    lines.push_back("");
    lines.push_back("Fen: " + fen);
    lines.push_back(format("Key: %016" PRIX64, std::uint64_t(position.hashKey)));
    return lines;
}

std::vector<std::string> EvalLines() {
    const EvalTerms terms = evaluationTerms();
    if (terms.bareKings) return {"Too little material to mate: the evaluation is a draw, 0"};
    const std::pair<const char*, int> rows[] = {
        {"Kings", terms.kings},         {"King shelter", terms.shelter}, {"Pawns", terms.pawns},
        {"Pieces", terms.pieces},       {"Bishop pair", terms.bishopPair}, {"Rook files", terms.rookFiles},
    };
    std::vector<std::string> lines = {"Term          White's view (cp)"};
    for (const auto& [name, value] : rows) lines.push_back(format("%-13s %+6d", name, value));
    const int total = terms.total();
    lines.push_back(format("%-13s %+6d", "Total", total));
    // The terms count for White, so the sign flips when Black is to move: a total of +35 is shown
    // as -35.
    lines.push_back(format("Side to move  %+6d (%s)", sideToMove == White ? total : -total,
                           sideToMove == White ? "white" : "black"));
    return lines;
}

std::vector<std::string> PerftLines(int depth) {
    if (depth < 1 || depth > MaxPerftDepth)
        return {format("perft needs a depth from 1 to %d", MaxPerftDepth)};
    RootMoveCount counts[MoveListCapacity];
    const std::uint32_t start = processMilliseconds();
    const int moves = perftDivide(depth, counts);
    // A negative count means an illegal position; zero moves is a valid result and reports 0
    // nodes.
    if (moves < 0) return {"perft: the position is illegal"};
    const std::uint32_t ms = processMilliseconds() - start;
    std::vector<std::string> lines;
    std::uint64_t total = 0;
    for (int i = 0; i < moves; ++i) {
        char text[MoveTextSize];
        MoveToText(text, counts[i].move);
        lines.push_back(format("%s: %" PRIu64, text, counts[i].nodes));
        total += counts[i].nodes;
    }
    lines.push_back("");
    lines.push_back(format("Nodes searched: %" PRIu64, total));
    // Under one millisecond no speed is given, as the division would be by zero. Otherwise 200000
    // nodes in 50 ms give 4000000 per second.
    lines.push_back(ms > 0 ? format("Time: %u ms, %" PRIu64 " nodes per second", unsigned(ms), total * 1000 / ms)
                           : format("Time: %u ms", unsigned(ms)));
    return lines;
}

// Runs the bench inside a session, then starts over from the initial position: the game in
// progress is not restored. Empty text passes no argument, leaving the depth to the bench's
// default.
void RunBenchInSession(const std::string& depthText) {
    const char* const arguments[] = {depthText.c_str()};
    benchCommand(depthText.empty() ? 0 : 1, arguments, false);
    std::fflush(stdout);
    gameSession.ForgetGame();
    SetupPosition(initialFen);
    RecordSetup(initialFen, false);
}
