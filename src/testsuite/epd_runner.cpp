// The EPD runner.
#include "testsuite/epd_runner.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include "board/position.h"
#include "book/game_setup.h"
#include "notation/setup.h"
#include "platform/clock.h"
#include "search/game_history.h"
#include "search/root_search.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "search/transposition.h"

// Counts the pieces readLine returns, not the lines of the file: a line longer than EpdLineLength
// adds one for each piece. OpenEpdFile sets it and CloseEpdFile zeroes it.
std::uint32_t epdLineCount;

namespace {

std::ifstream epdFile;
// The extra byte holds the terminating zero. ReadEpdLine hands out a pointer to this one buffer,
// so a line lasts only until the next read.
char epdLine[EpdLineLength + 1];

struct SuiteTotals {
    std::uint64_t milliseconds;
    std::uint64_t nodeCount;
    std::uint64_t qnodeCount;
    std::uint64_t hashProbes;
    std::uint64_t hashHits;
    std::uint64_t hashCuts;
    std::uint64_t hashBoundUpdates;
};
// Lives as long as the program, so RunEpdSuite has to clear it before its first search, or a
// second run would add to the first.
SuiteTotals totals;

// Reads up to EpdLineLength characters of a line into buffer; its line end ("\n", or "\r\n" as
// a Windows text stream would read it) is consumed and not stored. False, with nothing read,
// at the end of the file.
bool readLine(std::istream& file, char* buffer) {
    int length = 0;
    buffer[0] = '\0';
    for (;;) {
        const int c = file.get();
        // A last line without a line end still counts, since its characters make length positive;
        // the call after it finds nothing and returns false. A blank line leaves through the break
        // and returns true with an empty buffer.
        if (c == std::char_traits<char>::eof()) return length > 0;
        if (c == '\n') break;
        if (c == '\r' && file.peek() == '\n') {
            file.get();
            break;
        }
        buffer[length++] = char(c);
        buffer[length] = '\0';
        if (length == EpdLineLength) {
            // A line end right after a full piece belongs to it; anything else starts the next.
            if (file.peek() == '\r') {
                // Only a full "\r\n" is a line end, so a '\r' with something else behind it goes
                // back and begins the next piece.
                file.get();
                if (file.peek() == '\n') file.get();
                else file.unget();
            } else if (file.peek() == '\n') {
                file.get();
            }
            break;
        }
    }
    return true;
}

// One search to the depth, timed and counted: the worker searches while the main thread waits
// for it to stop, then the worker is released.
void measuredSearch(std::uint8_t depth) {
    const std::uint32_t start = processMilliseconds();
    runSearch(depth, NoTimeLimit);
    const std::uint32_t end = processMilliseconds();
    releaseSearchThread(Stopped);

    // Unsigned subtraction stays right when the 32-bit clock wraps once: from 4294967290 to 10
    // gives 16.
    totals.milliseconds += std::uint32_t(end - start);
    totals.nodeCount += searchCounters.nodeCount;
    totals.qnodeCount += searchCounters.qnodeCount;
    totals.hashProbes += searchCounters.hashProbes;
    totals.hashHits += searchCounters.hashHits;
    totals.hashCuts += searchCounters.hashCuts;
    totals.hashBoundUpdates += searchCounters.hashBoundUpdates;
}

// Eight backspaces go back over the eight characters after the '[', such as " 12.00%]", a width
// the format keeps up to 100. The opening text printed by RunEpdSuite must have the same width.
void showPercentage(std::uint32_t percentage, std::uint32_t& lastShown) {
    if (percentage == lastShown) return;
    std::printf("\b\b\b\b\b\b\b\b%6.2f%%]", double(percentage));
    lastShown = percentage;
}

bool isRealMove(Move move) { return move != NoMove && moveKind(move) != MarkerKind; }

std::string countText(std::uint64_t count) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIu64, count);
    return text;
}

void writeStatistics(const char* fileName, std::uint32_t searched, std::uint32_t correct,
                     std::uint8_t depth, bool makeBestMove) {
    std::ofstream out(std::string(fileName) + ".!!!", std::ios::trunc);
    // A double makes the ratios below fractions: 50 hits in 200 probes print as 0.25, where
    // integers would give 0.
    const double probes = double(totals.hashProbes);
    out << "File:\t" << fileName << "\tPOS:\t" << searched << "\tHT size:\t" << transpositionTable.bucketsPerSide
        << '\n' << std::flush;
    out << "\r\ntime[s]:\t" << countText(totals.milliseconds / 1000) << '\n' << std::flush;
    out << "Nodes:\t" << countText(totals.nodeCount) << '\n' << std::flush;
    out << "QNodes:\t" << countText(totals.qnodeCount) << '\n' << std::flush;
    out << "HProbes:\t" << countText(totals.hashProbes) << '\n' << std::flush;
    out << "HHits:\t" << countText(totals.hashHits) << '\t' << double(totals.hashHits) / probes << '\n'
        << std::flush;
    out << "HCuts:\t" << countText(totals.hashCuts) << '\t' << double(totals.hashCuts) / probes << '\n'
        << std::flush;
    out << "HAB:\t" << countText(totals.hashBoundUpdates) << '\t'
        << double(totals.hashBoundUpdates) / probes << '\n' << std::flush;
    out << "Correct:\t" << correct << " / " << searched << '\n' << std::flush;
    out << "Depth:\t" << unsigned(depth) << '\n' << std::flush;
    out << "MBM:\t" << (makeBestMove ? "YES" : "NO") << '\n' << std::flush;
}

}  // namespace

bool OpenEpdFile(const char* fileName) {
    epdLineCount = 0;
    epdFile.close();
    epdFile.clear();
    epdFile.open(fileName, std::ios::in);
    if (!epdFile.is_open()) return false;
    // The counting pass reads into its own buffer and runs to the end of the file, so the file is
    // opened again for ReadEpdLine to start at the first line.
    char piece[EpdLineLength + 1];
    while (readLine(epdFile, piece)) ++epdLineCount;
    epdFile.close();
    epdFile.clear();
    epdFile.open(fileName, std::ios::in);
    return epdLineCount > 0;
}

const char* ReadEpdLine() {
    // Past the end readLine still stores an empty string, so the caller gets that and not the
    // previous line.
    readLine(epdFile, epdLine);
    return epdLine;
}

void CloseEpdFile() {
    epdLineCount = 0;
    epdFile.close();
    epdFile.clear();
}

void RunEpdSuite(const char* fileName, std::uint8_t depth, bool makeBestMove) {
    StopEngine();
    if (!OpenEpdFile(fileName)) {
        CloseEpdFile();
        std::printf("Cannot Load epd file!\r\n");
        return;
    }
    totals = SuiteTotals{};
    std::uint32_t correct = 0;
    std::uint32_t lastShown = 0;
    const std::uint32_t count = epdLineCount;
    std::uint32_t searched = count;
    std::printf("Completed: [  0.00%%]");

    for (std::uint32_t i = 0; i < count; ++i) {
        if (!SetupPosition(ReadEpdLine())) {
            std::printf("\r\nIllegal Position: %u\r\n", i);
            searched = i;
            break;
        }
        measuredSearch(depth);
        // Both are copied before CommitGameMove below can change the position.
        const Move best = position.epdBestMove;
        const Move avoid = position.epdAvoidMove;
        if ((best != NoMove && rootBestMove == best) || (avoid != NoMove && rootBestMove != avoid))
            ++correct;

        if (makeBestMove) {
            // The first of two searches counts as half a position: with 4 lines, i = 0 shows 12
            // here and 25 at the end of the pass.
            showPercentage(std::uint32_t((i + 0.5) * 100.0 / count), lastShown);
            // A position without a move (mate or stalemate) has nothing to play on to.
            const Move next = best != NoMove ? best : rootBestMove;
            if (isRealMove(next)) {
                CommitGameMove(next);
                measuredSearch(depth);
            }
        }
        showPercentage(100 * (i + 1) / count, lastShown);
    }

    std::printf("\r\n file: %s\tcorrect: %u / %u\r\n", fileName, correct, count);
    CloseEpdFile();
    writeStatistics(fileName, searched, correct, depth, makeBestMove);
}
