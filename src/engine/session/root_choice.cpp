// The root moves left to the engine's choice.
#include "engine/session/root_choice.h"

#include <algorithm>

#include "engine/session/game_record.h"
#include "movegen/legal_moves.h"
#include "movegen/ply_record.h"

// Keeps a list of left-out moves that holds for one value of GameChanges() only. Each public
// method calls this first, so a list made for an earlier position is emptied before it is read or
// edited. Allowed then subtracts the list from the freshly generated legal moves.
void RootChoice::forgetOtherPositions() {
    if (position_ == GameChanges()) return;
    position_ = GameChanges();
    excluded_.clear();
}

bool RootChoice::Exclude(Move move) {
    forgetOtherPositions();
    if (move == NoMove || !isLegalMove(move)) return false;
    if (std::find(excluded_.begin(), excluded_.end(), move) == excluded_.end()) excluded_.push_back(move);
    return true;
}

bool RootChoice::Include(Move move) {
    forgetOtherPositions();
    if (move == NoMove || !isLegalMove(move)) return false;
    // Including a move that was not left out changes nothing and still returns true.
    excluded_.erase(std::remove(excluded_.begin(), excluded_.end(), move), excluded_.end());
    return true;
}

void RootChoice::ExcludeAll() {
    forgetOtherPositions();
    Move moves[MoveListCapacity];
    // Replaces the list, so moves excluded earlier are not doubled.
    excluded_.assign(moves, moves + legalMoves(moves));
}

void RootChoice::IncludeAll() {
    forgetOtherPositions();
    excluded_.clear();
}

bool RootChoice::Restricted() {
    forgetOtherPositions();
    // Only legal moves enter the list, so any entry means Allowed lacks a move.
    return !excluded_.empty();
}

std::vector<Move> RootChoice::Allowed() {
    forgetOtherPositions();
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    std::vector<Move> allowed;
    for (int i = 0; i < count; ++i)
        if (std::find(excluded_.begin(), excluded_.end(), moves[i]) == excluded_.end()) allowed.push_back(moves[i]);
    return allowed;
}
