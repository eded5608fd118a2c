// A game kept in the test process by the engine's own rules.
#include "support/referee.h"

#include "board/position.h"
#include "book/game_setup.h"
#include "search/game_history.h"
#include "movegen/legal_moves.h"
#include "movegen/san_text.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/draw.h"
#include "search/search_plies.h"

namespace referee {

bool setUp(const char* fen) { return SetupPosition(fen); }

bool play(const std::string& text) {
    // Parsing and legality are both judged against the engine's current global position, so setUp
    // and the earlier moves must have come first.
    const Move move = ParseGameMove(text.c_str());
    if (move == NoMove || !isLegalMove(move)) return false;
    // The text must be the move's own: "e7e8qx" or "e2e4 " is not a move a GUI accepts.
    char own[6];
    MoveToText(own, move);
    if (text != own) return false;
    return CommitGameMove(move);
}

std::string coordinateOf(const std::string& san) {
    Move moves[MoveListCapacity];
    // The leading :: picks the engine's generator; the function of the same name in this namespace
    // would hide it.
    const int count = ::legalMoves(moves);
    for (int i = 0; i < count; ++i) {
        char text[SanTextSize];
        MoveToSan(text, moves[i]);
        // The SAN is never parsed: each legal move is written out and compared, so it must match
        // the engine's spelling to the character.
        if (san != text) continue;
        char coordinate[6];
        MoveToText(coordinate, moves[i]);
        return coordinate;
    }
    return "";
}

bool playSan(const std::string& san) {
    const std::string move = coordinateOf(san);
    // An empty coordinate means no legal move has that SAN, and the position stays untouched.
    return !move.empty() && play(move);
}

std::vector<std::string> legalMoves() {
    Move moves[MoveListCapacity];
    const int count = ::legalMoves(moves);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        // Five characters at most, as in "e7e8q", and the terminating zero.
        char text[6];
        MoveToText(text, moves[i]);
        texts.push_back(text);
    }
    return texts;
}

Outcome outcome() {
    // Tested before the draw rules, so a mate that also completes the fifty-move count is still a
    // mate.
    if (firstLegalMove() == NoMove) return sideToMoveInCheck() ? Outcome::Mate : Outcome::Stalemate;
    return isDraw(2) ? Outcome::Draw : Outcome::Going;
}

const char* sideToMoveLetter() { return sideToMove == White ? "w" : "b"; }

}  // namespace referee
