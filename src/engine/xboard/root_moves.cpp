// The root moves the xboard GUI has a say in.
#include "engine/xboard/root_moves.h"

#include <cstdio>

#include "engine/session/door_input.h"
#include "engine/session/game_session.h"
#include "engine/xboard/move_word.h"
#include "platform/log.h"

// Carries the GUI's root-move commands to gameSession: exclusions change its RootChoice, a hint is
// asked of it and printed. The outcome of an exclusion, a refusal included, goes to the log alone,
// so the GUI sees no reply.
void PrintExcludeFeature() { std::fputs("feature exclude=1\n", stdout); }

void ReadExclusion(const std::string& command, std::istream& input) {
    std::string line;
    std::getline(input, line);
    const std::vector<std::string> words = WordsOf(line);
    const bool exclude = command == "exclude";
    if (words.size() != 1) {
        logLine("-M: ", command, " needs one move or \"all\"");
        return;
    }
    RootChoice& choice = gameSession.RootMoves();
    // Settled before the move parser is called, since "all" names no move.
    if (words[0] == "all") {
        if (exclude) {
            choice.ExcludeAll();
        } else {
            choice.IncludeAll();
        }
        logLine("-M: ", command, " all");
        return;
    }
    const Move move = ParseGameMoveWord(words[0]);
    // The parsed move is passed on unchecked; a false from here marks the word as illegal.
    const bool done = exclude ? choice.Exclude(move) : choice.Include(move);
    logLine("-M: ", command, " ", Quoted(words[0], QuotedWordLimit), done ? "" : ": no legal move here");
}

void AnswerHint() {
    const Move move = gameSession.Hint();
    if (move == NoMove) {
        logLine("-M: no move to suggest");
        return;
    }
    char text[MoveTextSize];
    MoveToText(text, move);
    std::printf("Hint: %s\n", text);
}
