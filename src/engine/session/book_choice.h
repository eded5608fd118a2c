// The book's move for the game's position, shared by both doors.
#pragma once

#include "board/types.h"

// The book's move for the live position: a table entry of generation 0 (the book's lines are
// loaded as such) whose move is legal here. A hash collision could offer a move that is not
// legal, and that one is never played. NoMove when there is none.
Move BookMove();
