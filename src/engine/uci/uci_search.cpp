// UCI's "go".
#include "engine/uci/uci_search.h"

#include <cstdio>
#include <string>

#include "engine/uci/uci_info.h"
#include "notation/move_text.h"
#include "platform/log.h"

namespace {

// Passes "go" and "ponderhit" to the session and writes its reports to the GUI. StartUciSearch
// turns the parsed fields into a GoRequest; the answers come back through the functions listed in
// uciDoor, which the session must have been started with.
void sendLine(const std::string& line) {
    // Text and line end go out in one write, so output from another thread cannot fall between
    // them.
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void sendInfo(const IterationReport& report) { sendLine(UciInfoLine(report)); }

void sendCurrentMove(const RootMoveReport& report) { sendLine(UciCurrentMoveLine(report)); }

void sendBestMove(Move move, Move ponder, bool fromBook) {
    char text[MoveTextSize];
    MoveToText(text, move);
    if (fromBook) sendLine("info string book move");
    std::string line = std::string("bestmove ") + text;
    if (ponder != NoMove) {
        MoveToText(text, ponder);
        line += std::string(" ponder ") + text;
    }
    sendLine(line);
}

void sendNoMove(bool /*mated*/, Colour /*sideToMove*/) {
    logLine("-M: no legal move");
    sendLine("bestmove 0000");
}

}  // namespace

const SessionDoor uciDoor = {sendInfo, sendBestMove, sendNoMove, nullptr, nullptr, sendCurrentMove};

void StartUciSearch(const GoFields& fields) {
    // This only waits; the command loop ends a running search beforehand, or an infinite one would
    // block here.
    gameSession.WaitForMove();
    GoRequest request;
    request.clock = ReportFor(fields, gameSession.SideToMove());
    request.playsMove = false;
    request.ponder = fields.ponder;
    request.nodes = std::uint64_t(fields.nodes);
    request.mateMoves = int(fields.mate);
    for (const std::string& word : fields.searchMoves) {
        const Move move = ParseGameMoveWord(word);
        if (gameSession.LegalInGame(move)) request.rootMoves.push_back(move);
    }
    // An empty list does not restrict the search, so if every word was dropped as illegal the GUI
    // is told.
    if (!fields.searchMoves.empty() && request.rootMoves.empty()) {
        sendLine("info string no legal move in searchmoves; every move is searched");
        logLine("-M: no legal move in searchmoves");
    }
    if (gameSession.Go(request) == GoOutcome::NoPosition) {
        sendLine("info string no position");
        // A GUI waits for a "bestmove" after each "go", even when nothing was searched.
        sendLine("bestmove 0000");
    }
}

void UciPonderHit() {
    if (!gameSession.PonderHit(nullptr, nullptr)) logLine("-M: ponderhit without a pondering search");
}
