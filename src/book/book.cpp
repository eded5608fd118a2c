// The opening book.
#include "book/book.h"

#include <fstream>
#include <random>

#include "board/position.h"
#include "board/zobrist.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "platform/clock.h"
#include "search/search_plies.h"
#include "search/transposition.h"

namespace {

// The header's text after the count is skipped up to its line end, within this many characters.
constexpr std::streamsize HeaderSkipLimit = 999999;
constexpr std::uint32_t GenerationBits = 0x1FFu << 9;

// What reading one record gave: the line, the end of the file (at the record's start or inside
// it), or a count byte above what a record may hold, which ends the load before any move of it
// is read.
enum class Record { Read, Ended, TooLong };

Record readRecord(std::istream& file, Move* moves, int& length) {
    const int countByte = file.get();
    if (!file.good()) return Record::Ended;
    if (countByte > BookLineCapacity) return Record::TooLong;
    length = countByte;
    for (int i = 0; i < length; ++i) {
        const int low = file.get();
        const int high = file.get();
        if (!file.good()) return Record::Ended;
        moves[i] = Move(low | (high << 8));
    }
    return Record::Read;
}

bool isGenerated(Move move, const ScoredMove* list, const ScoredMove* end) {
    for (const ScoredMove* entry = list; entry != end; ++entry)
        if (entry->move == move) return true;
    return false;
}

// Takes back the first `played` moves of the line, last first.
void takeBack(const Move* moves, int played) {
    while (played > 0) {
        --played;
        --plyCursor;
        unmakeMove(moves[played], *plyCursor);
    }
}

void writeBookEntry(Move move) {
    HashEntry& entry = ttBucket().slotA;
    const HashKey key = position.hashKey;
    entry.keyMove = (std::uint32_t(key) & 0xFFFF0000u) | move;
    entry.keyHigh = std::uint32_t(key >> 32);
    entry.data &= ~GenerationBits;
}

}  // namespace

bool StoreBookLine(const Move* moves, int length) {
    for (int i = 0; i < length; ++i) {
        // Sized for any position, though book positions never need more than a few dozen.
        ScoredMove list[MoveListCapacity];
        const ScoredMove* end = moveGenerators[2 * AllMoves + sideToMove](list, nullptr);
        if (end == nullptr || end == list || !isGenerated(moves[i], list, end)) {
            takeBack(moves, i);
            return false;
        }
        writeSnapshot(*plyCursor);  // after the generator, whose castling confirmation belongs here
        makeMove(moves[i], *plyCursor);
        ++plyCursor;
    }
    for (int i = length - 1; i >= 0; --i) {
        --plyCursor;
        unmakeMove(moves[i], *plyCursor);
        writeBookEntry(moves[i]);
    }
    return true;
}

long long DrawBookRecord(long long announced, std::uint32_t seed) {
    if (announced < 1) return 0;
    std::mt19937 random(seed);
    return std::uniform_int_distribution<long long>(1, announced)(random);
}

bool LoadBook(const char* fileName) { return LoadBook(fileName, timeInSeconds()); }

bool LoadBook(const char* fileName, std::uint32_t seed) {
    if (position.hashKey != InitialPositionKey) return false;

    // An input stream never creates a missing file.
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) return false;

    long long announced = 0;
    if (!(file >> announced)) announced = 0;
    file.ignore(HeaderSkipLimit, '\n');

    // Records count down from the announced number; the one whose count is drawn goes last.
    const long long drawn = DrawBookRecord(announced, seed);

    Move line[BookLineCapacity];
    Move drawnLine[BookLineCapacity];
    int drawnLength = 0;
    long long countdown = announced;
    while (file.good()) {
        if (drawn > 0 && countdown == drawn) {
            const Record record = readRecord(file, drawnLine, drawnLength);
            // A drawn line cut short by the end of the file is no line at all.
            if (record != Record::Read) return false;
            --countdown;
            continue;
        }
        int length = 0;
        const Record record = readRecord(file, line, length);
        if (record == Record::TooLong) return false;
        if (record == Record::Ended) break;
        if (!StoreBookLine(line, length)) return false;
        --countdown;
    }

    if (drawnLength == 0) return false;
    if (!StoreBookLine(drawnLine, drawnLength)) return false;
    return countdown == 0;
}
