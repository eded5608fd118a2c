// Moves of the game.
#include "engine/game_moves.h"

#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "engine/takeback.h"
#include "engine/time_control.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"
#include "notation/move_text.h"
#include "platform/log.h"
#include "search/draw.h"
#include "search/game_history.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "search/transposition.h"

bool lastMoveFromBook;

namespace {

// The root score of a move that mates at once.
constexpr std::int16_t MatesInOneScore = MateBase - 1;
// The count of earlier occurrences that makes the position after the engine's move a draw.
constexpr std::uint8_t ThirdOccurrence = 2;
constexpr int MoveTextSize = 6;

const char* matedLine() {
    return sideToMove == White ? "0-1 {Drogun mated 0}\n" : "1-0 {Drogun mated 0}\n";
}
const char* matesLine() {
    // sideToMove is the mated side, after the engine's move.
    return sideToMove == Black ? "1-0 {Drogun mates 1}\n" : "0-1 {Drogun mates 1}\n";
}
constexpr const char* StalemateLine = "1/2-1/2 {Draw by stalemate (1)}\n";
constexpr const char* DrawLine = "1/2-1/2 {Draw by ...(3)}\n";

// A book entry stands for the position with generation 0; a hash collision could still offer
// a move that is not legal here, and that one is not played.
Move bookMove() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryGeneration(*entry) != 0) return NoMove;
    const Move move = entryMove(*entry);
    return isLegalMove(move) ? move : NoMove;
}

void playBookMove(Move move) {
    char text[MoveTextSize];
    MoveToText(text, move);
    CommitGameMove(move);
    RecordGameMove(move);
    std::printf("move %s\n", text);
    logLine("-M: move(book): ", text);
    lastMoveFromBook = true;
    engineState = WaitingMove;
}

// Runs the search for at most moveTime (with the fail-low extension), and returns when it
// has stopped.
void timedSearch() {
    runSearch(FullSearchDepth, moveTime);
    EndSearch();
}

// Plays the search's move and returns the result line its position calls for, if any. The
// search result is the move to play unless it is not legal here: a search cut off before its
// first iteration ended may leave no move, or an untested one, and the first legal move then
// stands in. Without a legal move the game is over.
const char* playSearchedMove(Move searched, std::int16_t score) {
    Move move = searched;
    const bool fromSearch = isLegalMove(move);
    if (!fromSearch) {
        move = firstLegalMove();
        if (move == NoMove) return sideToMoveInCheck() ? matedLine() : StalemateLine;
        logLine("-M: no legal move from the search, the first legal move stands in");
    }

    char text[MoveTextSize];
    MoveToText(text, move);
    CommitGameMove(move);
    RecordGameMove(move);
    std::printf("move %s\n", text);
    logLine("move ", text, "\t", "score: ", score);

    if (fromSearch && score == MatesInOneScore) return matesLine();
    if (isDraw(ThirdOccurrence)) return DrawLine;
    return nullptr;
}

}  // namespace

void PlayEngineMove() {
    if (!positionIsPlayable()) {
        logLine("-M: no position to play in");
        engineState = WaitingMove;
        return;
    }
    if (const Move move = bookMove(); move != NoMove) {
        playBookMove(move);
        return;
    }

    if (lastMoveFromBook) ApplyFirstMoveOutOfBook();
    timedSearch();
    // Taken before anything else uses the root record or the move stack.
    const Move searched = rootBestMove;
    const std::int16_t score = rootBestScore;

    if (const char* result = playSearchedMove(searched, score)) std::fputs(result, stdout);

    // Release the search thread, which rests inside its think handler until now.
    releaseSearchThread(WaitingMove);
}
