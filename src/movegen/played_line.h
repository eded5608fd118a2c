// A line of moves played on the live position and taken back.
#pragma once

#include "board/types.h"
#include "movegen/ply_record.h"

// Moves played one after another from the live position, each tested first as a game tests a
// move, and all taken back, last first, when the line goes (or on request): the position is then
// exactly as it was, key and rotated sets included. For reading a line (to show it, log it,
// check it against the game), never in the search's own tree. Like the legal-move questions,
// only while nothing else plays on the live position.
class PlayedLine {
public:
    // One record of a line of play per move: more than the longest line a search shows.
    static constexpr int Capacity = PlyRecordCount;

    PlayedLine() = default;
    PlayedLine(const PlayedLine&) = delete;
    PlayedLine& operator=(const PlayedLine&) = delete;
    ~PlayedLine() { takeBackAll(); }

    // Plays the move when the side to move may play it and there is room for it, in the line
    // and on the ply stack; otherwise false, with nothing played. The test is isLegalMove: a
    // move from elsewhere (the table's, a kept line's) is only as good as its key, and the test's
    // generator confirms a castling the move before left pending, which the snapshot taken for
    // this move must see, or taking it back would restore a half-made castling.
    bool play(Move move);
    // Takes back the move played last, if any.
    void takeBack();
    void takeBackAll();

    int length() const { return length_; }
    const Move* moves() const { return moves_; }

private:
    PlyRecord records_[Capacity];
    Move moves_[Capacity];
    int length_ = 0;
};
