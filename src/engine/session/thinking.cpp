// What both doors tell of the search's thinking.
#include "engine/session/thinking.h"

#include "search/scores.h"
#include "search/search_plies.h"

namespace {

// Mate scores lie within one search's plies of the mate score itself.
constexpr int MateScoreFloor = MateBase - SearchPlyCount;

}  // namespace

bool IsMateScore(int score) {
    return (score >= MateScoreFloor && score < MateBase) || (score <= -MateScoreFloor && score > -MateBase);
}

int MateInMoves(int score) {
    // The mating side's moves: the plies to the mate, the mating one included.
    if (score > 0) return (MateBase - score + 1) / 2;
    return -((MateBase + score) / 2);
}

int ThinkingScore(int score) {
    if (score >= MateScoreFloor) return MateScoreThinking + (MateBase - score + 1) / 2;
    if (score <= -MateScoreFloor) return -MateScoreThinking - (MateBase + score + 1) / 2;
    return score;
}
