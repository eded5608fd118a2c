// One UCI search at a time, supervised on a thread of its own.
#include "engine/uci_search.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "board/position.h"
#include "engine/uci_info.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/log.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_thread.h"
#include "search/transposition.h"

namespace {

constexpr int MoveTextSize = 6;
std::thread supervisor;
// Raised by "stop"; an infinite search waits for it before it answers.
Event stopRequest(EventMode::ManualReset);
std::atomic<bool> stopRequested;
// When the search started, for the info lines' time.
std::uint32_t searchStartMs;
// Set when the last answer came from the book: the first searched move after it gets more time.
bool lastAnswerFromBook;

void sendLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Called by the search thread after each completed iteration.
void sendInfo(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv) {
    sendLine(UciInfoLine(depth, score, nodes, processMilliseconds() - searchStartMs, pv));
}

// A book entry stands for the position with generation 0; a hash collision could offer a move
// that is not legal here, and that one is not played.
Move bookMove() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryGeneration(*entry) != 0) return NoMove;
    const Move move = entryMove(*entry);
    return isLegalMove(move) ? move : NoMove;
}

// The search's move, or the first legal move when a search cut off before its first iteration
// ended left none or an untested one.
void answer(Move searched, std::int16_t score) {
    Move move = searched;
    if (!isLegalMove(move)) {
        move = firstLegalMove();
        if (move == NoMove) {
            logLine("-M: no legal move");
            sendLine("bestmove 0000");
            return;
        }
        logLine("-M: no legal move from the search, the first legal move stands in");
    }
    char text[MoveTextSize];
    MoveToText(text, move);
    sendLine(std::string("bestmove ") + text);
    logLine("move ", static_cast<const char*>(text), "\t", "score: ", score);
}

// Waits for the end of the search as the budget says, makes it stop, answers and releases the
// search thread.
void supervise(SearchBudget budget) {
    if (budget.untilStop) {
        stopRequest.wait();
    } else {
        waitForSearch(budget.timed ? budget.moveTime : NoTimeLimit);
    }
    // From here the search stops at the end of the iteration in progress; a root that has
    // just failed low may finish it within the extra time, unless the GUI said stop.
    engineState = Stopped;
    if (budget.timed && failLow && budget.extraTime > 0 && !stopRequested) {
        logLine("-M: FL - Extra time");
        waitForSearch(budget.extraTime);
    }
    stopSearch();

    answer(rootBestMove, rootBestScore);
    // The worker rests inside its think handler until released.
    releaseSearchThread(Stopped);
}

}  // namespace

void StartUciSearch(const GoFields& fields) {
    WaitForUciSearch();
    StopEngine();
    if (!positionIsPlayable()) {
        logLine("-M: no position to play in");
        sendLine("bestmove 0000");
        return;
    }
    if (!fields.infinite) {
        if (const Move move = bookMove(); move != NoMove) {
            char text[MoveTextSize];
            MoveToText(text, move);
            sendLine(std::string("bestmove ") + text);
            logLine("-M: move(book): ", static_cast<const char*>(text));
            lastAnswerFromBook = true;
            return;
        }
    }

    const SearchBudget budget = BudgetFor(fields, Colour(sideToMove), lastAnswerFromBook);
    lastAnswerFromBook = false;
    stopRequested = false;
    stopRequest.lower();
    iterationListener = sendInfo;
    searchStartMs = processMilliseconds();
    startSearch(budget.depth);
    supervisor = std::thread(supervise, budget);
}

bool uciSearchActive() { return supervisor.joinable(); }

void StopUciSearch() {
    if (!uciSearchActive()) return;
    stopRequested = true;
    abortSearch = 1;
    stopRequest.raise();
}

void WaitForUciSearch() {
    if (supervisor.joinable()) supervisor.join();
}
