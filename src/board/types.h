// The engine's vocabulary: squares, bitboards, men, colours, moves and their one-line helpers.
#pragma once

#include <cstdint>

using Square = std::uint8_t;     // 0..63 = 8 * row + file; a8 = 0, h8 = 7, a1 = 56, h1 = 63
using Bitboard = std::uint64_t;  // square s is bit 63 - s: a8 the top bit, h1 bit 0
using PieceCode = std::uint8_t;  // 0 empty or king square; 1..10 P p N n B b R r Q q; 11, 12 K k
using Colour = std::uint32_t;    // 0 black, 1 white
using HashKey = std::uint64_t;

// A move: to in bits 0-5, from in bits 6-11, kind in bits 12-15. For castlings from and to
// are the king's squares. Kind 3 is never a move; it marks table entries of nodes without moves.
using Move = std::uint16_t;

inline constexpr int SquareCount = 64;
inline constexpr Move NoMove = 0;

inline constexpr Colour Black = 0;
inline constexpr Colour White = 1;

enum PieceCodes : PieceCode {
    Empty = 0,
    WhitePawn = 1,
    BlackPawn = 2,
    WhiteKnight = 3,
    BlackKnight = 4,
    WhiteBishop = 5,
    BlackBishop = 6,
    WhiteRook = 7,
    BlackRook = 8,
    WhiteQueen = 9,
    BlackQueen = 10,
    WhiteKing = 11,
    BlackKing = 12,
};

enum MoveKind : std::uint8_t {
    Quiet = 0,
    Capture = 1,
    EnPassant = 2,
    MarkerKind = 3,
    PromoteQueen = 4,
    PromoteKnight = 5,
    PromoteRook = 6,
    PromoteBishop = 7,
    CapturePromoteQueen = 8,
    CapturePromoteKnight = 9,
    CapturePromoteRook = 10,
    CapturePromoteBishop = 11,
    CastleBlackShort = 12,
    CastleWhiteShort = 13,
    CastleBlackLong = 14,
    CastleWhiteLong = 15,
};

// Bits of the castling word. A right counts only while its colour's unconfirmed bit is clear.
enum CastlingFlags : std::uint16_t {
    WhiteShortRight = 0x001,
    WhiteLongRight = 0x002,
    WhiteUnconfirmed = 0x004,
    BlackShortRight = 0x008,
    BlackLongRight = 0x010,
    BlackUnconfirmed = 0x020,
    WhiteCastledShort = 0x040,
    WhiteCastledLong = 0x080,
    BlackCastledShort = 0x100,
    BlackCastledLong = 0x200,
};

// What making each castling adds to the castling word: castled bit, unconfirmed bit, used right.
inline constexpr std::uint16_t WhiteShortCastlingBits = 0x045;
inline constexpr std::uint16_t WhiteLongCastlingBits = 0x086;
inline constexpr std::uint16_t BlackShortCastlingBits = 0x128;
inline constexpr std::uint16_t BlackLongCastlingBits = 0x230;
// Confirmation clears the colour's rights and its unconfirmed bit, keeping every castled bit.
inline constexpr std::uint16_t WhiteConfirmMask = 0x3F8;
inline constexpr std::uint16_t BlackConfirmMask = 0x3C7;

// kingSquare holds one of these right after a castling, until the castling is confirmed; the
// square mask of a marker covers the three squares the king stood on, crossed and reached.
enum CastlingMarkers : std::uint8_t {
    MarkerWhiteLong = 64,
    MarkerWhiteShort = 65,
    MarkerBlackLong = 66,
    MarkerBlackShort = 67,
};
inline constexpr std::uint8_t NoKingSquare = 100;

// Squares the engine names often.
enum NamedSquares : Square {
    A8 = 0, B8 = 1, C8 = 2, D8 = 3, E8 = 4, F8 = 5, G8 = 6, H8 = 7,
    A1 = 56, B1 = 57, C1 = 58, D1 = 59, E1 = 60, F1 = 61, G1 = 62, H1 = 63,
};

constexpr int fileOf(int square) { return square & 7; }
constexpr int rowOf(int square) { return square >> 3; }
constexpr Square makeSquare(int row, int file) { return Square(8 * row + file); }
constexpr char fileLetter(int square) { return char('a' + fileOf(square)); }
constexpr char rankDigit(int square) { return char('8' - rowOf(square)); }
// The letters and digits that name a file and a rank in move text.
constexpr bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool isRankDigit(char c) { return c >= '1' && c <= '8'; }

constexpr Colour colourOf(PieceCode piece) { return Colour(piece & 1); }

constexpr int moveTo(Move move) { return move & 63; }
constexpr int moveFrom(Move move) { return (move >> 6) & 63; }
constexpr int moveKind(Move move) { return move >> 12; }
constexpr Move makeMoveCode(int from, int to, int kind = Quiet) {
    return Move((kind << 12) | (from << 6) | to);
}

constexpr Bitboard bitOf(int square) { return Bitboard(1) << (63 - square); }

static_assert(sizeof(Move) == 2);
static_assert(makeMoveCode(E8, G8, CastleBlackShort) == 0xC106);

// One entry of a move list: the ordering score (higher is searched first) and the move.
struct ScoredMove {
    std::int16_t score;
    Move move;
};
static_assert(sizeof(ScoredMove) == 4);
