// UCI's "go".
#include "engine/uci/uci_search.h"

#include <cstdio>
#include <string>

#include "engine/uci/uci_info.h"
#include "notation/move_text.h"
#include "platform/log.h"

namespace {

constexpr int MoveTextSize = 6;

void sendLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void sendInfo(const IterationReport& report) { sendLine(UciInfoLine(report)); }

// No iteration of this search ended (it started past what the table knew of the position, or
// was stopped at once): what the table knows is the verdict, with the nodes and time this
// search spent.
void sendUnreported(const SearchAnswer& answer) {
    if (answer.move != NoMove && answer.verdictKnown) {
        sendInfo(answer.verdict);
    } else {
        sendLine("info depth " + std::to_string(answer.reachedDepth) + " time " +
                 std::to_string(answer.milliseconds) + " nodes " + std::to_string(answer.nodes));
    }
}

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

// The fields of the last "go", for the budget a "ponderhit" starts.
GoFields lastGo;

}  // namespace

const SessionDoor uciDoor = {sendInfo, sendUnreported, sendBestMove, sendNoMove, nullptr, nullptr};

void StartUciSearch(const GoFields& fields) {
    gameSession.WaitForMove();
    lastGo = fields;
    GoRequest request;
    request.clock = ReportFor(fields, gameSession.SideToMove());
    request.playsMove = false;
    request.ponder = fields.ponder;
    if (gameSession.Go(request) == GoOutcome::NoPosition) {
        sendLine("info string no position");
        sendLine("bestmove 0000");
    }
}

void UciPonderHit() {
    if (!gameSession.PonderHit(nullptr, nullptr)) logLine("-M: ponderhit without a pondering search");
}
