// Taking moves back: the game since its last setup is kept, so that any earlier position of
// it can be rebuilt exactly as play reached it.
#pragma once

#include "board/types.h"

enum class GameSetup { Rejected, Ready, BookMissing };
// Sets up a new game from FEN text (live position, game copies, an empty table) and records
// it. The book is loaded only for the initial position, the one its lines start from;
// BookMissing when that position's book could not be read. A rejected text leaves no game.
GameSetup SetUpGame(const char* text);

// A setup succeeded ("new", "setboard", "test", the quiet start position): the game starts
// afresh from this text, loading the book as the setup did when the text is the initial
// position.
void RecordSetup(const char* text, bool loadBook);
// "white" or "black" changed the position outside any move: the game goes on from the
// position as it now is, and nothing before it can be taken back.
void RecordPositionEdit();
// No game to go back in: a rejected setup, or a test suite that played its own positions.
void ForgetGame();
// A move of the game was committed.
void RecordGameMove(Move move);

// The move number of the game's current position: the setup's (its FEN's sixth field, 1 when
// it has none) counted on by the moves played since.
int GameFullmoveNumber();

// Takes back the last `count` moves of the game, as if they had never been played: the
// position, its history for draw detection and the fifty-move count, the game copies read by
// the move parser, and the book when the game started from the initial position. With fewer
// moves to take back, nothing changes. Logs what happened under the command's name. Only
// while the search thread rests. True when moves were taken back.
bool TakeBack(int count, const char* command);
