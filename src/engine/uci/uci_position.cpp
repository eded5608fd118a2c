// The game position of a UCI GUI.
#include "engine/uci/uci_position.h"

#include <cstdio>

#include "board/types.h"
#include "engine/session/game_session.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"

namespace {

void tellIllegalPosition() { std::fputs("info string illegal position; the position stays\n", stdout); }

// The book holds lines from the initial position only. Without its file the position is set
// up without it, and the GUI hears of it as UCI allows, as an info string.
void tellNoBook() { std::fputs("info string no opening book Drogun.book\n", stdout); }

// A rejected position leaves the one before it, as it was set up and played.
constexpr SetupReplies uciSetupReplies = {tellIllegalPosition, tellNoBook, true};

// Plays the moves from index first on; false at an illegal one, which is reported.
bool playMoves(const std::vector<std::string>& moves, std::size_t first) {
    for (std::size_t i = first; i < moves.size(); ++i) {
        const Move move = ParseGameMoveWord(moves[i]);
        if (move == NoMove || !gameSession.PlayMove(move)) {
            std::printf("info string illegal move %s\n", moves[i].c_str());
            logLine("-M: Illegal move: ", moves[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

bool SetUciPosition(const std::vector<std::string>& words) {
    std::string setup;
    std::vector<std::string> moves;
    std::size_t i = 0;
    if (i < words.size() && words[i] == "startpos") {
        setup = initialFen;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        for (++i; i < words.size() && words[i] != "moves"; ++i) setup += (setup.empty() ? "" : " ") + words[i];
    }
    if (i < words.size() && words[i] == "moves")
        for (++i; i < words.size(); ++i) moves.push_back(words[i]);
    if (setup.empty()) {
        logLine("-M: no position in the command");
        std::fputs("info string no position in the command; the position stays\n", stdout);
        return false;
    }

    if (gameSession.GoesOnBy(setup.c_str(), moves)) return playMoves(moves, std::size_t(gameSession.MovesPlayed()));
    // A GUI stepping back through the game, or a review going over it again: the table keeps
    // what the search learnt of the positions after this one, until ucinewgame.
    if (gameSession.GoesBackTo(setup.c_str(), moves))
        return gameSession.TakeBack(gameSession.MovesPlayed() - int(moves.size()), "position", true);
    if (!gameSession.SetUp(setup.c_str(), uciSetupReplies)) return false;
    return playMoves(moves, 0);
}

void ForgetUciPosition() { gameSession.ForgetGame(); }
