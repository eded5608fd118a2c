// UCI's "go": the session searches while the command loop goes on reading, and the door turns
// its reports into "info" lines and "bestmove".
#pragma once

#include "engine/session/game_session.h"
#include "engine/uci/uci_go.h"

// What the session tells a UCI GUI: an "info" line per completed iteration, the last one before
// "bestmove <m>" beginning with <m>; "bestmove <m>" (with "ponder <m>" when the search expects a
// reply), "bestmove 0000" only when there is no legal move. A book move is answered at once,
// after its own line and "info string book move".
extern const SessionDoor uciDoor;

// The "go" command. With "ponder" the search thinks on the opponent's time and answers only
// after "stop", or goes on under its clock from "ponderhit" on. "infinite" and "ponder"
// search even a book position, whose answer must wait for "stop".
void StartUciSearch(const GoFields& fields);

// "ponderhit": the pondering search goes on as the engine's own, its clock from the "go ponder".
void UciPonderHit();
