// The one record of the game: its setup and the moves played since, played on the position
// (and so on the ply stack the search reads the game's history from) as they are recorded.
// Taking moves back replays the game from its setup, so that any earlier position of it can
// be rebuilt exactly as play reached it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"

enum class GameSetup { Rejected, Ready, BookMissing };
// Sets up a new game from FEN text (live position, game copies, an empty table) and records
// it. The book is loaded only for the initial position, the one its lines start from;
// BookMissing when that position's book could not be read. A rejected text leaves no game.
GameSetup SetUpGame(const char* text);
// The same, but a rejected text leaves the game as it was: set up again from its setup with
// its moves replayed, or, when there was no game to go on from, the initial position (with
// no game to go on from still).
GameSetup SetUpGameOrKeep(const char* text);

// A setup succeeded outside SetUpGame (the quiet start position, an edit): the game starts
// afresh from this text, loading the book as the setup did when the text is the initial
// position. No later setup goes on from it (see GameGoesOnBy).
void RecordSetup(const char* text, bool loadBook);
// "white" or "black" changed the position outside any move: the game goes on from the
// position as it now is, and nothing before it can be taken back.
void RecordPositionEdit();
// No game to go back in or go on from: a rejected setup, a test suite that played its own
// positions, a new game or an emptied table announced by the GUI.
void ForgetGame();
// Plays a move of the game, legal in the game position (CommitGameMove), and records it.
void PlayGameMove(Move move);

// Whether a setup of `text` with these moves (coordinate texts) goes on from the game: the
// game was set up from the same text by SetUpGame, and its moves so far open the list. Then
// only the list's moves past GameMoveCount are still to be played.
bool GameGoesOnBy(const char* text, const std::vector<std::string>& moves);
// Whether such a setup is an earlier position of the game: the same setup, and fewer moves,
// all of them the game's. Then TakeBack of the moves past the list's reaches it.
bool GameGoesBackTo(const char* text, const std::vector<std::string>& moves);
int GameMoveCount();

// The move number of the game's current position: the setup's (its FEN's sixth field, 1 when
// it has none) counted on by the moves played since.
int GameFullmoveNumber();

// Counts the positions the game has reached anew: each setup, edit, forgotten game, move and
// takeback adds one. What was said of one position (the moves left out of the engine's
// choice, the reply a search expected) holds while the count stays.
std::uint64_t GameChanges();

// Takes back the last `count` moves of the game, as if they had never been played: the
// position, its history for draw detection and the fifty-move count, the game copies read by
// the move parser, and the book when the game started from the initial position. With fewer
// moves to take back, nothing changes. Logs what happened under the command's name. Only
// while the search thread rests. True when moves were taken back. The table is emptied, as
// by a setup, unless keepTable: what the search learnt after the position still holds for it
// (the book's lines are stored again either way).
bool TakeBack(int count, const char* command, bool keepTable = false);
