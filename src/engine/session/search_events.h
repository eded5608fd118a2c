// What the search thread and its supervisor report to the command thread. They only report:
// the command thread applies each report to the game, in order with the commands.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "board/types.h"

// Every search the session starts, and every change of what a running one is for (a ponder
// hit), gets a new number; a report of an earlier one is stale and dropped.
using SearchNumber = std::uint64_t;

// A completed iteration, or the table's verdict on the root.
struct IterationReport {
    SearchNumber search = 0;
    std::uint32_t depth = 0;
    int score = 0;
    std::uint64_t nodes = 0;
    std::uint32_t milliseconds = 0;  // since the search started
    std::vector<Move> pv;            // the principal variation from the searched position
    std::string pvSan;               // the same in SAN, blank-separated
    int line = 0;                    // 0 in a search of one line; k for the k-th best of several
    std::uint32_t selectiveDepth = 0;  // the deepest ply the search reached; 0 when not known
    int hashfull = -1;                 // per mille of the table the search wrote; -1 when not known
};

// The root move the search has taken up, told once the search has run a second: a GUI shows
// where a long iteration stands.
struct RootMoveReport {
    SearchNumber search = 0;
    std::uint32_t depth = 0;
    Move move = NoMove;
    std::uint32_t number = 0;  // its place in the root list, from 1
};

// The search has stopped and the search thread rests: the move to play (NoMove when the side to
// move has none) and what is known of it.
struct SearchAnswer {
    SearchNumber search = 0;
    Move move = NoMove;
    std::int16_t score = 0;
    Move ponder = NoMove;            // the reply the table expects after the move, if any
    bool verdictKnown = false;       // the table holds the root with this move:
    IterationReport verdict;         //   its depth, score and line, with the search's nodes
    std::uint32_t reachedDepth = 0;  // the iteration the search was in
    std::uint64_t nodes = 0;
    std::uint32_t milliseconds = 0;
    std::uint32_t deadlineMs = 0;    // when a timed search's time ran out (process clock)
    bool measuresDelay = false;      // a timed search whose time ran out, without a fail low
};

using SearchEvent = std::variant<IterationReport, SearchAnswer, RootMoveReport>;
