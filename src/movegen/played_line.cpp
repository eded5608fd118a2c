// A line of moves played on the live position and taken back.
#include "movegen/played_line.h"

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"

bool PlayedLine::play(Move move) {
    // makeMove pushes a ply state; the last one of the stack stays free.
    if (length_ == Capacity || currentPly - plyStack + 1 >= PlyStackCount) return false;
    if (!isLegalMove(move)) return false;
    PlyRecord& record = records_[length_];
    writeSnapshot(record);
    makeMove(move, record);
    moves_[length_++] = move;
    return true;
}

void PlayedLine::takeBack() {
    if (length_ == 0) return;
    --length_;
    unmakeMove(moves_[length_], records_[length_]);
}

void PlayedLine::takeBackAll() {
    while (length_ > 0) takeBack();
}
