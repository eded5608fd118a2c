// The game position of a UCI GUI.
#include "engine/uci_position.h"

#include <cstdio>
#include <fstream>

#include "board/types.h"
#include "book/game_setup.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/game_history.h"

namespace {

constexpr const char* BookFile = "Drogun.book";

// What stands on the board: the setup text and the moves played on it.
std::string placedSetup;
std::vector<std::string> placedMoves;

// The first four FEN fields, which decide the position (the move counters do not).
std::string positionFields(const std::string& fen) {
    std::string fields;
    std::size_t start = 0;
    for (int field = 0; field < 4; ++field) {
        while (start < fen.size() && fen[start] == ' ') ++start;
        const std::size_t end = fen.find(' ', start);
        if (field > 0) fields += ' ';
        fields += fen.substr(start, end - start);
        if (end == std::string::npos) break;
        start = end;
    }
    return fields;
}

// The book holds lines from the initial position only. Without its file the position is set
// up without it, and the GUI hears of it as UCI allows, as an info string.
bool setUp(const std::string& setup) {
    bool loadBook = positionFields(setup) == initialFen;
    if (loadBook && !std::ifstream(BookFile)) {
        loadBook = false;
        std::fputs("info string no opening book Drogun.book\n", stdout);
        logLine("-\ttellusererror BOOK ERROR!\n");
    }
    return SetupPosition(setup.c_str(), loadBook);
}

// Plays the moves from index first on; false at an illegal one, which is reported.
bool playMoves(const std::vector<std::string>& moves, std::size_t first) {
    for (std::size_t i = first; i < moves.size(); ++i) {
        const Move move = ParseGameMove(moves[i].c_str());
        if (move == NoMove || !isLegalMove(move)) {
            std::printf("info string illegal move %s\n", moves[i].c_str());
            logLine("-M: Illegal move: ", moves[i]);
            return false;
        }
        CommitGameMove(move);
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
        return false;
    }

    if (continuesPlacedGame(setup, moves)) return playMoves(moves, placedMoves.size());

    placedMoves.clear();
    placedSetup.clear();
    if (!setUp(setup)) {
        logLine("-M: tellusererror Illegal position");
        std::fputs("info string illegal position\n", stdout);
        return false;
    }
    placedSetup = setup;
    return playMoves(moves, 0);
}

void ForgetUciPosition() {
    placedSetup.clear();
    placedMoves.clear();
}
