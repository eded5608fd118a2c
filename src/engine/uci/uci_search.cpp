// UCI's "go".
#include "engine/uci/uci_search.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "board/position.h"
#include "engine/session/book_choice.h"
#include "engine/session/engine_search.h"
#include "engine/uci/uci_info.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "platform/log.h"
#include "search/search_progress.h"

namespace {

constexpr int MoveTextSize = 6;
// Whether the search has sent an info line yet; written on the search thread, read on the
// supervising thread after the search has stopped.
std::atomic<bool> infoSent;

void sendLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Called by the search thread after each completed iteration.
void sendInfo(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv) {
    sendLine(UciInfoLine(depth, score, nodes, EngineSearchMilliseconds(), pv));
    infoSent = true;
}

void answer(Move move, std::int16_t score) {
    if (!infoSent) {
        // Stopped before its first iteration ended: what the search reached all the same.
        const SearchProgress progress = ReadSearchProgress();
        sendLine("info depth " + std::to_string(progress.depth) + " time " +
                 std::to_string(EngineSearchMilliseconds()) + " nodes " + std::to_string(progress.nodes));
    }
    if (move == NoMove) {
        logLine("-M: no legal move");
        sendLine("bestmove 0000");
        return;
    }
    char text[MoveTextSize];
    MoveToText(text, move);
    // In the Log before the GUI has it, so that the GUI's next command comes after it there.
    logLine("move ", static_cast<const char*>(text), "\t", "score: ", score);
    sendLine(std::string("bestmove ") + text);
}

}  // namespace

void StartUciSearch(const GoFields& fields) {
    WaitForEngineSearch();
    if (!positionIsPlayable()) {
        logLine("-M: no position to play in");
        sendLine("info string no position");
        sendLine("bestmove 0000");
        return;
    }
    if (!fields.infinite) {
        if (const Move move = BookMove(); move != NoMove) {
            char text[MoveTextSize];
            MoveToText(text, move);
            sendLine("info string book move");
            sendLine(std::string("bestmove ") + text);
            logLine("-M: move(book): ", static_cast<const char*>(text));
            lastMoveFromBook = true;
            return;
        }
    }

    const SearchBudget budget = BudgetFor(fields, Colour(sideToMove), lastMoveFromBook);
    lastMoveFromBook = false;
    infoSent = false;
    StartEngineSearch(budget, sendInfo, answer);
}
