// The game's record: its setup and moves, going on from it, and taking moves back by
// replaying the game from its setup.
#include "engine/session/game_record.h"

#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/zobrist.h"
#include "book/book.h"
#include "book/game_setup.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/game_history.h"
#include "search/transposition.h"

namespace {

// Undoing moves one by one would have to undo the castling confirmations, the compaction of a
// long game's history and the table's book entries that the search overwrote; setting the
// position up again and replaying the moves that stay restores all of it the way it was made.
std::string setupText;
bool setupLoadsBook = false;
bool gameKnown = false;
// The game came from SetUpGame: a setup of the same text and moves would only repeat it.
bool gameGoesOn = false;
std::vector<Move> gameMoves;
// The setup's move number, and whether Black was to move there.
int setupFullmove = 1;
bool setupBlackToMove = false;
std::uint64_t gameChanges = 0;

// The initial position, White to move (the key alone does not tell the side).
bool isBookStart() { return position.hashKey == InitialPositionKey && sideToMove == White; }

}  // namespace

GameSetup SetUpGame(const char* text) {
    if (!SetupPosition(text)) {
        ForgetGame();
        return GameSetup::Rejected;
    }
    // The book's lines start with White's first move; xboard's Edit Position begins from the
    // initial men with Black to move, which is no position of the book's.
    const bool initial = isBookStart();
    GameSetup outcome = GameSetup::Ready;
    if (initial) {
        if (!LoadBook(BookFileName)) outcome = GameSetup::BookMissing;
        ttGeneration = 1;
    }
    RecordSetup(text, initial);
    gameGoesOn = true;
    return outcome;
}

GameSetup SetUpGameOrKeep(const char* text) {
    const bool keptGoesOn = gameGoesOn;
    const std::string keptText = setupText;
    const std::vector<Move> keptMoves = gameMoves;
    const GameSetup outcome = SetUpGame(text);
    if (outcome != GameSetup::Rejected) return outcome;

    // A missing book was reported when the kept game was set up.
    if (SetUpGame(keptGoesOn ? keptText.c_str() : initialFen) == GameSetup::Rejected) return outcome;
    gameGoesOn = keptGoesOn;
    if (keptGoesOn)
        for (const Move move : keptMoves) {
            ReplayGameMove(move);
            gameMoves.push_back(move);
        }
    return outcome;
}

void RecordSetup(const char* text, bool loadBook) {
    setupText = text;
    std::istringstream fields(setupText);
    std::string board, side, castling, ep;
    int halfmoves = 0;
    setupFullmove = 1;
    fields >> board >> side >> castling >> ep;
    if (!(fields >> halfmoves >> setupFullmove) || setupFullmove < 1) setupFullmove = 1;
    setupBlackToMove = side == "b" || side == "B";
    // The book applies only to the initial position; asking for it elsewhere would tell the
    // GUI of a book error at every takeback.
    setupLoadsBook = loadBook && isBookStart();
    gameKnown = true;
    gameGoesOn = false;
    gameMoves.clear();
    ++gameChanges;
}

void RecordPositionEdit() {
    if (!gameKnown) {
        ++gameChanges;
        return;
    }
    const int fullmove = GameFullmoveNumber();
    char fen[FenTextSize];
    WriteFen(fen);
    // The move number goes on as it was.
    RecordSetup((std::string(fen) + " 0 " + std::to_string(fullmove)).c_str(), false);
}

void ForgetGame() {
    ++gameChanges;
    gameKnown = false;
    gameGoesOn = false;
    gameMoves.clear();
}

void PlayGameMove(Move move) {
    if (!CommitGameMove(move)) return;
    ++gameChanges;
    if (gameKnown) gameMoves.push_back(move);
}

namespace {

// Whether the list's first `count` moves are the game's.
bool opensGame(const std::vector<std::string>& moves, std::size_t count) {
    char played[MoveTextSize];
    for (std::size_t i = 0; i < count; ++i) {
        MoveToText(played, gameMoves[i]);
        if (moves[i] != played) return false;
    }
    return true;
}

}  // namespace

bool GameGoesOnBy(const char* text, const std::vector<std::string>& moves) {
    if (!gameGoesOn || text != setupText || moves.size() < gameMoves.size()) return false;
    return opensGame(moves, gameMoves.size());
}

bool GameGoesBackTo(const char* text, const std::vector<std::string>& moves) {
    if (!gameGoesOn || text != setupText || moves.size() >= gameMoves.size()) return false;
    return opensGame(moves, moves.size());
}

int GameMoveCount() { return int(gameMoves.size()); }

std::uint64_t GameChanges() { return gameChanges; }

int GameFullmoveNumber() {
    return setupFullmove + int((gameMoves.size() + (setupBlackToMove ? 1 : 0)) / 2);
}

bool TakeBack(int count, const char* command, bool keepTable) {
    if (!gameKnown || gameMoves.size() < std::size_t(count)) {
        logLine("-M: ", command, ": not enough moves to take back");
        return false;
    }

    std::string taken;
    char text[MoveTextSize];
    for (std::size_t i = gameMoves.size() - std::size_t(count); i < gameMoves.size(); ++i) {
        MoveToText(text, gameMoves[i]);
        taken += ' ';
        taken += text;
    }
    gameMoves.resize(gameMoves.size() - std::size_t(count));
    if (count > 0) ++gameChanges;

    SetupPosition(setupText.c_str(), keepTable);
    // The book's lines come back, as the setup had them: the search may have overwritten
    // some. A missing book was reported at the setup already.
    if (setupLoadsBook) {
        LoadBook(BookFileName);
        ttGeneration = 1;
    }
    for (const Move move : gameMoves) ReplayGameMove(move);

    logLine("-M: ", command, ": took back", taken);
    logLine(Hex{std::uint32_t(position.hashKey >> 32)}, " ", Hex{std::uint32_t(position.hashKey)});
    return true;
}
