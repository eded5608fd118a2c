// The game position of a UCI GUI.
#include "engine/uci/uci_position.h"

#include <cstdio>

#include "board/types.h"
#include "engine/session/game_session.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"

namespace {

// What stands on the board: the setup text and the moves played on it.
std::string placedSetup;
std::vector<std::string> placedMoves;

// The book holds lines from the initial position only. Without its file the position is set
// up without it, and the GUI hears of it as UCI allows, as an info string.
bool setUp(const std::string& setup) {
    switch (gameSession.SetUp(setup.c_str())) {
    case GameSetup::Rejected:
        return false;
    case GameSetup::BookMissing:
        std::fputs("info string no opening book Drogun.book\n", stdout);
        logLine("-\ttellusererror BOOK ERROR!\n");
        break;
    case GameSetup::Ready:
        break;
    }
    return true;
}

// Plays the moves from index first on; false at an illegal one, which is reported.
bool playMoves(const std::vector<std::string>& moves, std::size_t first) {
    for (std::size_t i = first; i < moves.size(); ++i) {
        const Move move = ParseGameMoveWord(moves[i]);
        if (move == NoMove || !gameSession.PlayMove(move)) {
            std::printf("info string illegal move %s\n", moves[i].c_str());
            logLine("-M: Illegal move: ", moves[i]);
            return false;
        }
        placedMoves.push_back(moves[i]);
    }
    return true;
}

bool continuesPlacedGame(const std::string& setup, const std::vector<std::string>& moves) {
    if (placedSetup.empty() || setup != placedSetup || moves.size() < placedMoves.size()) return false;
    for (std::size_t i = 0; i < placedMoves.size(); ++i)
        if (moves[i] != placedMoves[i]) return false;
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

    if (continuesPlacedGame(setup, moves)) return playMoves(moves, placedMoves.size());

    const std::string previousSetup = placedSetup;
    const std::vector<std::string> previousMoves = placedMoves;
    placedMoves.clear();
    placedSetup.clear();
    if (!setUp(setup)) {
        logLine("-M: tellusererror Illegal position");
        std::fputs("info string illegal position; the position stays\n", stdout);
        // The position before it comes back, as it was set up and played.
        const std::string restored = previousSetup.empty() ? std::string(initialFen) : previousSetup;
        if (gameSession.SetUp(restored.c_str()) != GameSetup::Rejected) {
            placedSetup = previousSetup;
            for (const std::string& move : previousMoves) {
                gameSession.ReplayMove(ParseGameMoveWord(move));
                placedMoves.push_back(move);
            }
        }
        return false;
    }
    placedSetup = setup;
    return playMoves(moves, 0);
}

void ForgetUciPosition() {
    placedSetup.clear();
    placedMoves.clear();
}
