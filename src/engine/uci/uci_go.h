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
    std::int64_t depth = 0;               // 0: not sent
    bool infinite = false;
    bool ponder = false;
};

// Reads the words after "go". Unknown words and a field without its number are skipped.
GoFields ParseGoFields(const std::vector<std::string>& words);

// Without "movestogo" the clock is shared out as the xboard side does for "level 0 ...":
// as if this many moves were still to come.
inline constexpr std::uint32_t SuddenDeathMoves = 40;

// The budget for the side to move. The share of the own clock is the xboard one: one second
// of a clock of two or more held back, the rest divided by the moves to go, plus the
// increment; the first searched move after book moves gets three times that (at most a tenth
// of the control's moves' worth). A fail low may add up to half of what is left. Unlike the
// xboard side, the move never gets more than the clock holds: the share stays a second (or,
// below two seconds, half the clock) short of the clock.
SearchBudget BudgetFor(const GoFields& fields, Colour side, bool firstOutOfBook);
