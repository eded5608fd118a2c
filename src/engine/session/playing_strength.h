// Levels a person can play against: UCI_LimitStrength with UCI_Elo, or Skill Level, both
// off at the start. A level plays its moves with a node budget and picks among the search's
// best lines with a random allowance, so that a weak level's mistakes are moves a player
// might make, not random ones. The search itself is the full one.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"
#include "engine/session/search_events.h"

// The range of UCI_Elo (the level below full strength is the top of it) and of Skill Level:
// the levels games against rated opponents measured. Below 1000 the choice among four lines is
// already about even, and a level 800 played like 1000.
inline constexpr int WeakestElo = 1000;
inline constexpr int StrongestLimitedElo = 1800;
inline constexpr int FullSkillLevel = 20;

void SetLimitStrength(bool limit);
void SetLimitElo(int elo);
void SetSkillLevel(int level);
// The Elo of a Skill Level below 20.
int SkillLevelElo(int level);
// The Elo the engine plays at: UCI_Elo under UCI_LimitStrength, else that of a Skill Level
// below 20; 0 at full strength.
int PlayingElo();

// What a level does to a move's search.
struct LevelSettings {
    std::uint64_t nodes = 0;  // the node budget of a move
    int lines = 1;            // the best lines searched to choose among
    int allowance = 0;        // the most centipawns a line chosen may lie below the best
};
LevelSettings SettingsFor(int elo);

// The lines a limited search reported, and the one it plays.
class LevelPick {
public:
    void clear() { reports_.clear(); }
    void note(const IterationReport& report);
    // The line to play instead of the best: each line's score raised by a random share of
    // the allowance, the highest taken. nullptr keeps the search's own move: the best line
    // won the draw, or mates, or nothing was reported.
    const IterationReport* choose(int allowance);

private:
    std::vector<IterationReport> reports_;
};
