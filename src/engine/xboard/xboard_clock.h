// xboard's clock commands: "level", "st", "sd", "time" (and "test"), read into what the
// session's clock needs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/session/clock.h"

// Whether a field of the clock commands reads whole as a number of its kind: a count ("40",
// "0"), a clock in centiseconds ("30000", or "-50" for a flag already fallen), seconds ("5",
// "0.5"), a level's base in minutes ("5", "0.5", "0:30"). A sign, a letter or anything
// after the number makes the field unreadable.
bool IsCountText(const std::string& text);
bool IsClockText(const std::string& text);
bool IsSecondsText(const std::string& text);
bool IsBaseText(const std::string& text);

// "time": the engine's own clock in centiseconds. A clock below zero (a flag already fallen)
// counts as empty. It ends the unlimited time of "test".
void SetOwnClock(std::int64_t centiseconds);
// "level" as the GUI writes its three fields: moves per control ("40", "0" for sudden death
// and increment games), the base ("5" or "0:15", not used: "time" tells the clock), the
// increment in seconds ("0", "12" or "0.1"). A field that is missing or does not start with a
// number counts as 0. Clears a fixed time per move.
void SetLevelFromFields(const char* moves, const char* base, const char* incrementSeconds);
// "st": a fixed time per move in seconds ("5", "0.5").
void SetFixedTime(const char* seconds);
// "sd": iterations no deeper than this; 0 for no limit.
void SetDepthLimit(std::int64_t depth);
// "test": practically unlimited time, until the next "time", "level", "st" or "new".
void SetTestClock();
// "new": the game starts without the depth limit of "sd" and without the time of "test"; the
// time control ("level", "st") stays, as the GUI set it.
void StartNewGameClock();
// Whole milliseconds of a decimal number of seconds, rounded down: "2.5" gives 2500.
std::uint32_t SecondsTextToMilliseconds(const char* text);

// What the commands so far say for a move at the game's move number (the FEN's move number
// counts on from a set-up position): with N moves per control, the moves left in the control.
ClockReport XboardClockReport(int fullmoveNumber);
