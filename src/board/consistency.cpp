// A check of the position's invariants.
#include "board/consistency.h"

#include <cstdio>

#include "board/attack_tables.h"
#include "board/position.h"
#include "board/zobrist.h"

int realKingSquare(Colour colour) {
    constexpr Square markerSquares[4] = {C1, G1, C8, G8};  // markers 64..67
    const int square = position.kingSquare[colour];
    return square < 64 ? square : markerSquares[square - 64];
}

void keysFromBoard(HashKey& hashKey, HashKey& pawnKey, bool withEnPassant) {
    hashKey = pawnKey = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode man = position.board[s];
        if (man == Empty) continue;
        hashKey ^= zobristKeys[man][s];
        if (man == WhitePawn || man == BlackPawn) pawnKey ^= zobristKeys[man][s];
    }
    hashKey ^= zobristKeys[WhiteKing][realKingSquare(White)];
    hashKey ^= zobristKeys[BlackKing][realKingSquare(Black)];
    if (withEnPassant && position.epSquare != 0) {
        hashKey ^= zobristKeys[0][position.epSquare];
        pawnKey ^= zobristKeys[0][position.epSquare];
    }
}

namespace {

// Whether difference is the XOR of some of the four castling-right keys.
bool isRightsCombination(HashKey difference) {
    for (int subset = 0; subset < 16; ++subset) {
        HashKey combination = 0;
        for (int right = 0; right < 4; ++right)
            if (subset & (1 << right)) combination ^= zobristKeys[0][CastlingKeySquare[right]];
        if (combination == difference) return true;
    }
    return false;
}

// A setup does not hash the en-passant square it reads, but the first move toggles it all the
// same, so every later key may differ from the board's by that one square's key.
const char* keyInconsistency() {
    HashKey hashKey, pawnKey;
    keysFromBoard(hashKey, pawnKey, true);
    const HashKey hashDifference = hashKey ^ position.hashKey;
    const HashKey pawnDifference = pawnKey ^ position.pawnKey;
    auto explained = [&](HashKey setupKey) {
        return pawnDifference == setupKey && isRightsCombination(hashDifference ^ setupKey);
    };
    if (explained(0)) return nullptr;
    for (int target = 16; target < 48; ++target)
        if ((target < 24 || target >= 40) && explained(zobristKeys[0][target])) return nullptr;
    return "keys differ from the board's";
}

}  // namespace

const char* findInconsistency() {
    for (const Colour colour : {Black, White}) {
        const int king = position.kingSquare[colour];
        if (king >= 68) return "a king is missing";
        if (king < 64 && position.board[king] != Empty) return "a king's square holds a man";
    }
    Bitboard men[2] = {bitOf(realKingSquare(Black)), bitOf(realKingSquare(White))};
    if (men[0] == men[1]) return "both kings on one square";
    int material = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode man = position.board[s];
        if (man > BlackQueen) return "an unknown code on the board";
        for (PieceCode code = WhitePawn; code <= BlackQueen; ++code)
            if (((position.pieceSet[code] & bitOf(s)) != 0) != (man == code)) return "a set differs from the board";
        if (man == Empty) continue;
        if (men[colourOf(man)] & bitOf(s) || men[colourOf(man) ^ 1] & bitOf(s)) return "a man on a king's square";
        men[colourOf(man)] |= bitOf(s);
        material += materialValue[man];
    }
    if (position.colourSet[Black] != men[Black] || position.colourSet[White] != men[White])
        return "a colour set differs from the board";
    if (position.occupied != (men[Black] | men[White])) return "occupied differs from the board";
    if (position.occupiedR90 != rotateR90(position.occupied)) return "occupiedR90 differs";
    if (position.occupiedA1H8 != rotateA1H8(position.occupied)) return "occupiedA1H8 differs";
    if (position.occupiedA8H1 != rotateA8H1(position.occupied)) return "occupiedA8H1 differs";
    // The count is a byte and wraps, as make and unmake keep it (the tables are chosen by any
    // byte value); only a board no game can reach holds more than a byte's worth.
    if (position.material != std::uint8_t(material)) return "material differs from the board";
    return keyInconsistency();
}

bool positionIsConsistent(const char* where) {
    const char* const fault = findInconsistency();
    if (fault == nullptr) return true;
    std::fprintf(stderr, "inconsistent position %s: %s\n", where, fault);
    return false;
}
