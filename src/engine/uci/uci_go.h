// The thinking time of a UCI search, from the fields of the GUI's "go" command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "engine/session/clock.h"

// The fields of "go" as the GUI sent them; a clock or time of -1 was not sent.
struct GoFields {
    std::int64_t clock[2] = {-1, -1};     // wtime and btime, by Colour, in milliseconds
    std::int64_t increment[2] = {0, 0};   // winc and binc
    std::int64_t movesToGo = 0;           // 0: not sent, the clock is for the rest of the game
    std::int64_t fixedTime = -1;          // movetime
    std::int64_t depth = 0;               // 0: not sent; one sent below 1 means 1
    std::int64_t nodes = 0;               // 0: not sent
    std::int64_t mate = 0;                // mate in this many moves; 0: not sent
    std::vector<std::string> searchMoves; // the move words after "searchmoves"
    bool infinite = false;
    bool ponder = false;
};

// Reads the words after "go". Unknown words and a field without its number are skipped.
GoFields ParseGoFields(const std::vector<std::string>& words);

// What the fields say of the clock for the side to move. A GUI that sends only the other
// side's clock means the same for both.
ClockReport ReportFor(const GoFields& fields, Colour side);
