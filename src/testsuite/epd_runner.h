// The EPD runner behind "benchmark": every position of a file searched to a fixed depth.
#pragma once

#include <cstdint>

// Searches every position of the file to the depth, counts the searches that find the best
// move (or avoid the avoided one), shows the progress on the console and writes the totals to
// "<file>.!!!". In make-best-move mode each position is searched a second time after the
// expected move has been played. Ends with the engine in force mode.
void RunEpdSuite(const char* fileName, std::uint8_t depth, bool makeBestMove);

// Lines are read in pieces of at most this many characters.
inline constexpr int EpdLineLength = 255;

// Opens the file and counts its lines; true when it has at least one. The file is never
// created.
bool OpenEpdFile(const char* fileName);
// The next line of the open file, its line end left out; a longer line comes in pieces of
// EpdLineLength characters. An empty text at the end of the file.
const char* ReadEpdLine();
void CloseEpdFile();
// Lines of the open file, 0 when none is open.
extern std::uint32_t epdLineCount;
