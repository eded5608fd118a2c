// Zobrist keys: fixed pseudo-random numbers for every man on every square, en-passant
// targets and castling rights.
#pragma once

#include <array>

#include "board/types.h"

// Row 0: en-passant targets, and the castling rights at the king's castling destination
// (g1 white short, c1 white long, g8 black short, c8 black long), which are never targets.
// Rows 1..10: the men by PieceCode; 11 the white king, 12 the black king.
using ZobristTable = std::array<std::array<HashKey, 64>, 13>;

namespace zobrist_detail {
// splitmix64 from a fixed seed: distinct, non-zero and well mixed, and the same in every build.
constexpr ZobristTable makeKeys() {
    ZobristTable keys{};
    std::uint64_t state = 0x44726F67756E2131ull;
    for (auto& row : keys) {
        for (auto& key : row) {
            std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            key = z ^ (z >> 31);
        }
    }
    return keys;
}
}  // namespace zobrist_detail

inline constexpr ZobristTable zobristKeys = zobrist_detail::makeKeys();

inline constexpr Square CastlingKeySquare[4] = {G1, C1, G8, C8};  // K, Q, k, q rights

// The key of the initial position: its 32 men, no rights and no en-passant square hashed.
inline constexpr HashKey InitialPositionKey = [] {
    constexpr PieceCode backRank[8] = {7, 3, 5, 9, 11, 5, 3, 7};  // white R N B Q K B N R
    HashKey key = 0;
    for (int file = 0; file < 8; ++file) {
        key ^= zobristKeys[backRank[file]][56 + file];
        key ^= zobristKeys[backRank[file] == 11 ? 12 : backRank[file] + 1][file];
        key ^= zobristKeys[WhitePawn][48 + file];
        key ^= zobristKeys[BlackPawn][8 + file];
    }
    return key;
}();
