// What both doors tell of the search's thinking.
#include "engine/session/thinking.h"

#include <cstring>

#include "search/scores.h"
#include "search/search_plies.h"

namespace {

constexpr int MateScoreThinking = 100000;
// Mate scores lie within one search's plies of the mate score itself.
constexpr int MateScoreFloor = MateBase - SearchPlyCount;

bool isSquare(const char* text) {
    return text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

bool isMoveText(const char* word, std::size_t length) {
    if (length != 4 && length != 5) return false;
    if (!isSquare(word) || !isSquare(word + 2)) return false;
    return length == 4 || std::strchr("qrbn", word[4]) != nullptr;
}

}  // namespace

std::string PvMoves(const char* pvText) {
    std::string moves;
    for (const char* word = pvText;;) {
        while (*word == ' ') ++word;
        const std::size_t length = std::strcspn(word, " ");
        if (length == 0 || !isMoveText(word, length)) return moves;
        if (!moves.empty()) moves += ' ';
        moves.append(word, length);
        word += length;
    }
}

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
