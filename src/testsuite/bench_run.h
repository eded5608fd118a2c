// The search benchmark behind drogun-bench and `drogun bench`: iterative deepening to a fixed
// depth on every position of an EPD text, one position at a time, on the engine's search
// thread. Its total node count is the search's signature: it changes only when the search's
// behaviour does, and it is the same on every machine.
#pragma once

#include <cstdint>
#include <string>

// The text of data/bench.epd, built into the program (a source generated from the file), so
// that `drogun bench` needs nothing from the folder it runs in.
extern const char* const builtInBenchEpd;

// `drogun bench` searches builtInBenchEpd to this depth unless given another: depth 8 takes
// four times as long and would come near OpenBench's minute on a slow machine.
inline constexpr int BenchCommandDepth = 7;

struct BenchTotals {
    int positions = 0;
    std::uint64_t nodes = 0;  // the signature
    double seconds = 0;
};

// Searches every position of the text (one a line; blank lines and lines starting with '#'
// are left out) to the depth and prints a line per position to standard output: its number,
// the depth reached, the nodes (alpha-beta, root and quiescence), the time, the move and the
// score. A line that is not a position ends the run with false, after a message on standard
// error that starts with the program's name.
// With ownThread false the search thread already running (a protocol session's) searches.
bool runBench(const std::string& epdText, int depth, const char* program, BenchTotals& totals,
              bool ownThread = true);

// `drogun bench [depth]`: the built-in positions to BenchCommandDepth or the depth given, then
// the summary whose last line OpenBench's clients read: "<nodes> nodes <speed> nps". The exit
// status, 2 for a wrong argument.
int benchCommand(int argc, const char* const* argv, bool ownThread = true);
