// The engine's moves in an xboard game as the GUI sees them.
#include "engine/xboard/engine_move.h"

#include <cinttypes>
#include <cstdio>

#include "engine/session/thinking.h"
#include "engine/xboard/analysis.h"
#include "engine/xboard/xboard_clock.h"
#include "notation/move_text.h"

bool postThinking = false;
std::uint64_t nodeRate = 0;

namespace {

constexpr int ThinkingLineSize = 1024;

// An analysis always shows its thinking: that is what it is for.
void showThinking(const IterationReport& report) {
    if (postThinking || Analysing()) PrintThinking(report);
}

void printMove(Move move, Move /*ponder*/, bool /*fromBook*/) {
    char text[MoveTextSize];
    MoveToText(text, move);
    std::printf("move %s\n", text);
}

void printNoMove(bool mated, Colour sideToMove) {
    if (!mated) {
        std::fputs("1/2-1/2 {Draw by stalemate (1)}\n", stdout);
    } else {
        std::fputs(sideToMove == White ? "0-1 {Drogun mated 0}\n" : "1-0 {Drogun mated 0}\n", stdout);
    }
}

void printGameEnd(GameEnd end, Colour sideToMove) {
    if (end == GameEnd::MateGiven) {
        // The side to move is the mated side.
        std::fputs(sideToMove == Black ? "1-0 {Drogun mates 1}\n" : "0-1 {Drogun mates 1}\n", stdout);
    } else if (end == GameEnd::DrawByRule) {
        std::fputs("1/2-1/2 {Draw by ...(3)}\n", stdout);
    }
}

// The rule that holds, told as xboard words its own adjudications.
void printDrawClaim(DrawRule rule) {
    const char* line = "1/2-1/2 {Draw by repetition}\n";
    if (rule == DrawRule::BareMaterial) line = "1/2-1/2 {Draw by insufficient material}\n";
    if (rule == DrawRule::FiftyMoves) line = "1/2-1/2 {Draw by fifty moves rule}\n";
    std::fputs(line, stdout);
}

}  // namespace

const SessionDoor xboardDoor = {showThinking, printMove, printNoMove, printGameEnd, printDrawClaim};

void PrintThinking(const IterationReport& report) {
    char line[ThinkingLineSize];
    // One write per line, so a line never mixes with another.
    std::snprintf(line, sizeof line, "%u %d %u %" PRIu64 " %s\n", unsigned(report.depth), ThinkingScore(report.score),
                  unsigned(report.milliseconds / 10), report.nodes, report.pvSan.c_str());
    std::fputs(line, stdout);
}

void PlayEngineMove() {
    GoRequest request;
    request.clock = XboardClockReport(gameSession.FullmoveNumber());
    request.claimsDraws = true;
    request.nodesPerSecond = nodeRate;
    gameSession.Go(request);
}
