// The root moves a GUI leaves the engine to choose from (xboard's "exclude" and "include"):
// every legal move of the game position but those it left out. They are left out of that
// position only: once the game reaches another one (a setup, a move, a takeback, an edit),
// every move is back. All of it reads the live position: only while the search thread rests.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"

class RootChoice {
public:
    // A legal move of the game position is left out, or taken back in; false for any other
    // move, which changes nothing.
    bool Exclude(Move move);
    bool Include(Move move);
    void ExcludeAll();
    void IncludeAll();
    // Whether a move of the game position is left out.
    bool Restricted();
    // The legal moves of the game position that are not left out, in generation order: empty
    // when every one is.
    std::vector<Move> Allowed();

private:
    void forgetOtherPositions();

    std::vector<Move> excluded_;
    // The game's count of positions (GameChanges) when the moves were left out.
    std::uint64_t position_ = 0;
};
