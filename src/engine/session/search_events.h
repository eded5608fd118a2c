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

using SearchEvent = std::variant<IterationReport, SearchAnswer>;
