// UCI's "go".
#include "engine/uci/uci_search.h"

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>

#include "board/position.h"
#include "engine/session/book_choice.h"
#include "engine/session/engine_search.h"
#include "engine/session/thinking.h"
#include "engine/uci/uci_info.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "platform/log.h"
#include "search/pv_text.h"
#include "search/search_progress.h"
#include "search/transposition.h"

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

// The fields of the last "go" and the side it was for, for the budget a "ponderhit" starts
// (the live position belongs to the search by then).
GoFields lastGo;
Colour lastGoSide = White;
bool lastGoFromBook = false;

SearchBudget ponderHitBudget() { return BudgetFor(ReportFor(lastGo, lastGoSide), lastGoFromBook); }

// The reply the search expects after its move: the second move of the table's principal
// variation, when its first is the move played.
std::string expectedReply(const char* played) {
    char pv[PvTextSize];
    PvText(pv, 2);
    std::istringstream moves(PvMoves(pv));
    std::string first, second;
    moves >> first >> second;
    return first == played ? second : std::string();
}

PonderRequest answer(Move move, std::int16_t score) {
    if (!infoSent) {
        // No iteration of this search ended (it started past what the table knew of the
        // position, or was stopped at once): what the table knows is the verdict, with the
        // nodes and time this search spent.
        const SearchProgress progress = ReadSearchProgress();
        const std::uint32_t ms = EngineSearchMilliseconds();
        if (const HashEntry* entry = ttLookup(); entry != nullptr && entryMove(*entry) == move) {
            char pv[PvTextSize];
            PvText(pv, entryDepth(*entry));
            sendLine(UciInfoLine(std::uint32_t(entryDepth(*entry)), entryScore(*entry), progress.nodes, ms, pv));
        } else {
            sendLine("info depth " + std::to_string(progress.depth) + " time " + std::to_string(ms) +
                     " nodes " + std::to_string(progress.nodes));
        }
    }
    if (move == NoMove) {
        logLine("-M: no legal move");
        sendLine("bestmove 0000");
        return {};
    }
    char text[MoveTextSize];
    MoveToText(text, move);
    // In the Log before the GUI has it, so that the GUI's next command comes after it there.
    logLine("move ", static_cast<const char*>(text), "\t", "score: ", score);
    std::string line = std::string("bestmove ") + text;
    if (const std::string reply = expectedReply(text); !reply.empty()) line += " ponder " + reply;
    sendLine(line);
    return {};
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
    // A search that must wait for "stop" or "ponderhit" searches even a book position.
    if (!fields.infinite && !fields.ponder) {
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

    lastGo = fields;
    lastGoSide = Colour(sideToMove);
    lastGoFromBook = lastMoveFromBook;
    const SearchBudget budget = BudgetFor(ReportFor(fields, Colour(sideToMove)), lastMoveFromBook);
    lastMoveFromBook = false;
    infoSent = false;
    StartEngineSearch(budget, sendInfo, answer, fields.ponder);
}

void UciPonderHit() {
    if (!PonderHit(nullptr, ponderHitBudget)) logLine("-M: ponderhit without a pondering search");
}
