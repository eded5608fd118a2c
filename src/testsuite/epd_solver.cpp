// `drogun epd`: a test suite searched position by position and judged.
#include "testsuite/epd_solver.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "eval/evaluate.h"
#include "movegen/legal_moves.h"
#include "movegen/san_text.h"
#include "movegen/ply_record.h"
#include "notation/move_text.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "testsuite/epd_record.h"

namespace {

constexpr int Unreadable = 1;
constexpr int BadArguments = 2;
// The points STS gives its best move; a position's share of the score.
constexpr int StsFullPoints = 10;

const char* const Usage =
    "usage: drogun epd FILE [--depth N] [--movetime MS]\n"
    "  each position is searched to depth N (2..63) or for MS milliseconds, whichever ends\n"
    "  first; without either for 1000 ms\n";

struct EpdLimits {
    std::uint8_t depth = FullSearchDepth;
    std::uint32_t moveTime = NoTimeLimit;
};

bool readNumber(const char* text, std::uint32_t low, std::uint32_t high, std::uint32_t& value) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 9) return false;
    value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = 10 * value + std::uint32_t(text[i] - '0');
    }
    return value >= low && value <= high;
}

bool readArguments(int argc, const char* const* argv, std::string& file, EpdLimits& limits) {
    bool depthGiven = false, timeGiven = false;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        std::uint32_t value = 0;
        if (std::strcmp(argument, "--depth") == 0 && i + 1 < argc && !depthGiven) {
            if (!readNumber(argv[++i], 2, DeepestIteration, value)) return false;
            limits.depth = std::uint8_t(value);
            depthGiven = true;
        } else if (std::strcmp(argument, "--movetime") == 0 && i + 1 < argc && !timeGiven) {
            if (!readNumber(argv[++i], 1, 100000000, value)) return false;
            limits.moveTime = value;
            timeGiven = true;
        } else if (argument[0] != '-' && file.empty()) {
            file = argument;
        } else {
            return false;
        }
    }
    if (!depthGiven && !timeGiven) limits.moveTime = EpdDefaultMoveTime;
    return !file.empty();
}

// SAN as a suite may write it: the check and comment signs say nothing, "0-0" is castling,
// and the capture sign and promotion's '=' are left out by some.
std::string looseSan(const std::string& text) {
    std::string loose;
    for (const char c : text) {
        if (c == '+' || c == '#' || c == '!' || c == '?' || c == 'x' || c == '=') continue;
        loose += c == '0' ? 'O' : c;
    }
    return loose;
}

// The legal move of the live position the text names, in SAN or in coordinates (STS writes
// some with the piece letter before them, "Bg7f8"); NoMove when none. Matching against the SAN
// of every legal move resolves what the text alone cannot, such as a knight move written
// without its file because the other knight is pinned.
Move findMove(const std::string& text) {
    const std::string wanted = looseSan(text);
    if (wanted.empty()) return NoMove;
    const std::string withoutPiece =
        std::strchr("NBRQK", wanted[0]) != nullptr ? wanted.substr(1) : wanted;
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    for (int i = 0; i < count; ++i) {
        char san[SanTextSize];
        MoveToSan(san, moves[i]);
        char coordinates[MoveTextSize];
        MoveToText(coordinates, moves[i]);
        if (looseSan(san) == wanted || wanted == coordinates || withoutPiece == coordinates)
            return moves[i];
    }
    return NoMove;
}

std::string sanOf(Move move) {
    if (move == NoMove || !isLegalMove(move)) return "none";
    char san[SanTextSize];
    MoveToSan(san, move);
    return san;
}

// The record's moves as moves of the set-up position; the text of the first one that names
// none is left in `unknown`.
bool findMoves(const std::vector<std::string>& texts, std::vector<Move>& moves,
               std::string& unknown) {
    for (const std::string& text : texts) {
        const Move move = findMove(text);
        if (move == NoMove) {
            unknown = text;
            return false;
        }
        moves.push_back(move);
    }
    return true;
}

bool contains(const std::vector<Move>& moves, Move move) {
    for (const Move m : moves)
        if (m == move) return true;
    return false;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The deepest iteration the running search has completed, told by the search thread.
std::atomic<std::uint32_t> completedDepth{0};
void noteIteration(std::uint32_t depth, int) { completedDepth = depth; }

struct SearchResult {
    Move move = NoMove;
    std::uint32_t depth = 0;
    double seconds = 0;
};

// One search of the live position within the limits, each from the same start: an empty
// table (the setup empties it), no killers and no cached pawn structures.
SearchResult searchPosition(const EpdLimits& limits) {
    clearKillers();
    clearPawnHashTable();
    completedDepth = 0;
    const auto start = std::chrono::steady_clock::now();
    if (!runSearch(limits.depth, limits.moveTime)) StopEngine();
    SearchResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.move = rootBestMove;
    result.depth = completedDepth;
    releaseSearchThread(Stopped);
    return result;
}

struct SuiteTotals {
    int records = 0;
    int judged = 0;  // records with bm or am
    int solved = 0;
    int unreadable = 0;
    int stsPositions = 0;
    int stsPoints = 0;
    double seconds = 0;
};

// Searches and judges one record, prints its line and adds it to the totals.
void runRecord(const EpdRecord& record, int number, const EpdLimits& limits, SuiteTotals& totals) {
    const std::string id = record.id.empty() ? "-" : record.id;
    std::vector<Move> best, avoid, pointMoves;
    std::string unknown;
    bool readable = SetupPosition(record.position.c_str()) && positionIsPlayable();
    if (!readable) unknown = "the position";
    std::vector<std::string> pointTexts;
    for (const EpdMovePoints& entry : record.points) pointTexts.push_back(entry.move);
    readable = readable && findMoves(record.bestMoves, best, unknown) &&
               findMoves(record.avoidMoves, avoid, unknown) &&
               findMoves(pointTexts, pointMoves, unknown);
    if (!readable) {
        std::printf("%4d  %s  cannot read %s\n", number, id.c_str(), unknown.c_str());
        ++totals.unreadable;
        return;
    }

    const SearchResult result = searchPosition(limits);
    totals.seconds += result.seconds;
    std::string expected;
    if (!record.bestMoves.empty()) expected += "bm " + joined(record.bestMoves);
    if (!record.avoidMoves.empty())
        expected += (expected.empty() ? "am " : "  am ") + joined(record.avoidMoves);
    if (expected.empty()) expected = "no bm or am";
    std::string verdict = "-";
    if (!best.empty() || !avoid.empty()) {
        // A record with both operands asks for one of the best moves and none of the avoided.
        const bool solved = (best.empty() || contains(best, result.move)) &&
                            !contains(avoid, result.move);
        ++totals.judged;
        if (solved) ++totals.solved;
        verdict = solved ? "solved" : "not solved";
    }
    std::string points;
    if (!record.points.empty()) {
        int earned = 0;
        for (std::size_t i = 0; i < pointMoves.size(); ++i)
            if (pointMoves[i] == result.move) earned = record.points[i].points;
        ++totals.stsPositions;
        totals.stsPoints += earned;
        points = "  points " + std::to_string(earned);
    }
    std::printf("%4d  %s  %s  found %s  depth %u  time %.3f s  %s%s\n", number, id.c_str(),
                expected.c_str(), sanOf(result.move).c_str(), unsigned(result.depth),
                result.seconds, verdict.c_str(), points.c_str());
    std::fflush(stdout);
}

void printTotals(const SuiteTotals& totals) {
    const double share = totals.judged > 0 ? 100.0 * totals.solved / totals.judged : 0.0;
    std::printf("solved %d of %d (%.1f%%), %d positions, %d unreadable, time %.3f s\n",
                totals.solved, totals.judged, share, totals.records, totals.unreadable,
                totals.seconds);
    if (totals.stsPositions > 0)
        std::printf("STS score %d of %d (%d positions)\n", totals.stsPoints,
                    StsFullPoints * totals.stsPositions, totals.stsPositions);
}

}  // namespace

int epdCommand(int argc, const char* const* argv) {
    std::string file;
    EpdLimits limits;
    if (!readArguments(argc, argv, file, limits)) {
        std::fputs(Usage, stderr);
        return BadArguments;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "drogun epd: cannot read %s\n", file.c_str());
        return Unreadable;
    }

    initEngineTables();
    clearSearchLimits();
    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();
    // Until the new thread rests in its idle handler, a search asked for could be taken as its
    // first state and the start meant for it consumed after the search.
    StopEngine();
    iterationListener = noteIteration;

    SuiteTotals totals;
    for (std::string line; std::getline(in, line);) {
        if (IsEpdFiller(line)) continue;
        const int number = ++totals.records;
        EpdRecord record;
        if (!ParseEpdRecord(line, record)) {
            std::printf("%4d  -  cannot read the position\n", number);
            ++totals.unreadable;
            continue;
        }
        runRecord(record, number, limits, totals);
    }
    iterationListener = nullptr;
    endSearchThread();
    printTotals(totals);
    return totals.unreadable > 0 ? Unreadable : 0;
}
