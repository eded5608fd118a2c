// The thinking lines a UCI GUI shows: one "info" line per completed iteration.
#pragma once

#include <cstdint>
#include <string>

// "cp S", or "mate N" for a mate the score announces: N in moves, negative when the side to
// move is mated.
std::string UciScore(int score);

// "info depth D score ... time T nodes N nps N pv ...", without the line end.
std::string UciInfoLine(std::uint32_t depth, int score, std::uint32_t nodes,
                        std::uint32_t milliseconds, const char* pvText);
