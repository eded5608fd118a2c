// The engine's moves in an xboard game.
#include "engine/xboard/engine_move.h"

#include <cstdio>
#include <string>

#include "board/position.h"
#include "board/zobrist.h"
#include "engine/session/book_choice.h"
#include "engine/session/clock.h"
#include "engine/session/engine_search.h"
#include "engine/session/game_record.h"
#include "engine/session/thinking.h"
#include "engine/xboard/xboard_clock.h"
#include "movegen/legal_moves.h"
#include "movegen/san_text.h"
#include "notation/move_text.h"
#include "platform/log.h"
#include "search/draw.h"
#include "search/game_history.h"
#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/scores.h"
#include "search/search_progress.h"
#include "search/transposition.h"

std::atomic<bool> postThinking{false};
std::atomic<bool> ponderOn{false};

namespace {

// The root score of a move that mates at once.
constexpr std::int16_t MatesInOneScore = MateBase - 1;
// The count of earlier occurrences that makes a position a draw.
constexpr std::uint8_t ThirdOccurrence = 2;
constexpr int MoveTextSize = 6;
constexpr int ThinkingLineSize = 1024;


const char* matedLine() {
    return sideToMove == White ? "0-1 {Drogun mated 0}\n" : "1-0 {Drogun mated 0}\n";
}
const char* matesLine() {
    // sideToMove is the mated side, after the engine's move.
    return sideToMove == Black ? "1-0 {Drogun mates 1}\n" : "0-1 {Drogun mates 1}\n";
}
constexpr const char* StalemateLine = "1/2-1/2 {Draw by stalemate (1)}\n";
constexpr const char* DrawLine = "1/2-1/2 {Draw by ...(3)}\n";

// Whether the GUI has a thinking line of the search whose move is coming: from an iteration
// completed in it, or, for a pondering that became the engine's search, after the reply came.
std::atomic<bool> thinkingShown{false};

// A search that ends before completing an iteration plays the table's move for the position;
// the GUI still gets the table's verdict on it, so that the move has its score and depth.
void showTableVerdict(Move move) {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryMove(*entry) != move || entryDepth(*entry) < int(FirstIteration)) return;
    char pv[PvTextSize];
    PvText(pv, entryDepth(*entry));
    PrintThinking(std::uint32_t(entryDepth(*entry)), entryScore(*entry), ReadSearchProgress().nodes, pv,
                  EngineSearchMilliseconds() / 10);
}

// The key of the last position whose draw the engine claimed: if the GUI plays on from it
// regardless, the engine plays on too.
HashKey claimedDrawKey = 0;
bool drawClaimed = false;

// Plays the move and tells the GUI. The Log has the move before the GUI does: the GUI's next
// command, read while this thread writes, must come after it in the Log.
void playMove(Move move, const char* logPrefix, const char* logSuffix, std::int16_t score) {
    char text[MoveTextSize];
    MoveToText(text, move);
    CommitGameMove(move);
    RecordGameMove(move);
    if (logSuffix == nullptr) {
        logLine(logPrefix, text);
    } else {
        logLine(logPrefix, text, logSuffix, score);
    }
    std::printf("move %s\n", text);
}

void playBookMove(Move move) {
    playMove(move, "-M: move(book): ", nullptr, 0);
    lastMoveFromBook = true;
}

// Called on the supervising thread with the search's move: plays and prints it, then the
// result line its position calls for, if any. Without a legal move the game is over. While the
// game goes on, the engine ponders on the reply the table expects, if it is asked to.
PonderRequest answerMove(Move move, std::int16_t score) {
    PonderRequest request;
    if (move == NoMove) {
        std::fputs(sideToMoveInCheck() ? matedLine() : StalemateLine, stdout);
        return request;
    }
    if (postThinking.load() && !thinkingShown.load()) showTableVerdict(move);
    playMove(move, "move ", "\tscore: ", score);
    if (score == MatesInOneScore) {
        std::fputs(matesLine(), stdout);
    } else if (isDraw(ThirdOccurrence)) {
        std::fputs(DrawLine, stdout);
    } else if (ponderOn.load()) {
        request.ponder = true;
        if (const HashEntry* entry = ttLookup()) request.expected = entryMove(*entry);
    }
    return request;
}

void printGameThinking(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv) {
    if (!postThinking.load(std::memory_order_relaxed)) return;
    PrintThinking(depth, score, nodes, pv, EngineSearchMilliseconds() / 10);
    thinkingShown = true;
}

// A position drawn by rule before the engine moves (the opponent's move made the third
// occurrence, the fifty moves are full, or too little material is left) is claimed once; the
// GUI ends the game on it. Asked to move on from it all the same, the engine searches.
bool claimDrawnRoot() {
    const DrawRule rule = gameDrawRule();
    if (rule == DrawRule::None) return false;
    if (drawClaimed && claimedDrawKey == position.hashKey) return false;
    drawClaimed = true;
    claimedDrawKey = position.hashKey;
    // The rule that holds, told as xboard words its own adjudications.
    const char* line = "1/2-1/2 {Draw by repetition}\n";
    if (rule == DrawRule::BareMaterial) line = "1/2-1/2 {Draw by insufficient material}\n";
    if (rule == DrawRule::FiftyMoves) line = "1/2-1/2 {Draw by fifty moves rule}\n";
    logLine("-M: the game is drawn by rule; claimed");
    std::fputs(line, stdout);
    return true;
}

}  // namespace

void PrintThinking(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv,
                   std::uint32_t centiseconds) {
    const std::string moves = SanLine(PvMoves(pv).c_str());
    char line[ThinkingLineSize];
    // One write per line, so a line never mixes with another.
    std::snprintf(line, sizeof line, "%u %d %u %u %s\n", unsigned(depth), ThinkingScore(score),
                  unsigned(centiseconds), unsigned(nodes), moves.c_str());
    std::fputs(line, stdout);
}

SearchBudget GameMoveBudget() { return BudgetFor(XboardClockReport(GameFullmoveNumber()), false); }

void PlayEngineMove() {
    if (!positionIsPlayable()) {
        logLine("-M: no position to play in");
        return;
    }
    if (claimDrawnRoot()) return;
    if (const Move move = BookMove(); move != NoMove) {
        playBookMove(move);
        return;
    }
    const SearchBudget budget = BudgetFor(XboardClockReport(GameFullmoveNumber()), lastMoveFromBook);
    lastMoveFromBook = false;
    thinkingShown = false;
    StartEngineSearch(budget, printGameThinking, answerMove);
}

void ForgetShownThinking() { thinkingShown = false; }
