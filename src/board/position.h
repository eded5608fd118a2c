// The one chess position of the engine, its colour to move and its stack of per-ply records.
#pragma once

#include <cstdint>

#include "board/types.h"

// The live fields (board, castling, epSquare, kingSquare) are what the search changes as it
// thinks; the game copies change only at setup and when a game move is committed, so the
// command side can read the opponent's moves against them whatever a search is doing.
struct Position {
    Bitboard occupied;
    Bitboard occupiedR90;   // occupied in file-major order, for file attacks
    Bitboard occupiedA1H8;  // occupied along the diagonals parallel to a1-h8
    Bitboard occupiedA8H1;  // occupied along the diagonals parallel to a8-h1
    Bitboard pieceSet[11];  // by PieceCode 1..10; entry 0 absorbs updates addressed to code 0
    Bitboard colourSet[2];  // every man of the colour, its king included
    HashKey hashKey;
    HashKey pawnKey;  // pawns and the en-passant square only
    PieceCode board[64];      // 0 on empty squares and on the kings' squares
    PieceCode gameBoard[64];
    Move epdAvoidMove;
    Move epdBestMove;
    std::uint8_t kingSquare[2];  // a square, a castling marker 64..67, or NoKingSquare
    std::uint16_t castling;      // CastlingFlags
    std::uint8_t epSquare;       // square passed by a double step on the last move; 0 for none
    std::uint8_t material;       // P 1, N 3, B 3, R 5, Q 9 over both colours; 78 at the start
    std::uint8_t gameEpSquare;
    std::uint16_t gameCastling;
};

struct PlyState {
    HashKey key;         // hashKey of the position of this ply
    Move move;           // the move made from it
    std::uint16_t fifty; // half-moves since the last capture, pawn move or castling
};

inline constexpr int PlyStackCount = 1024;

extern Position position;
extern Colour sideToMove;
extern Colour gameSideToMove;
// plyStack[0] is the position last set up; game moves stay on the stack and the search
// pushes and pops above them.
extern PlyState plyStack[PlyStackCount];
extern PlyState* currentPly;

// Each set and king square under a name of its own; these denote the same storage as the
// array elements.
inline Bitboard& whitePawns = position.pieceSet[WhitePawn];
inline Bitboard& blackPawns = position.pieceSet[BlackPawn];
inline Bitboard& whiteKnights = position.pieceSet[WhiteKnight];
inline Bitboard& blackKnights = position.pieceSet[BlackKnight];
inline Bitboard& whiteBishops = position.pieceSet[WhiteBishop];
inline Bitboard& blackBishops = position.pieceSet[BlackBishop];
inline Bitboard& whiteRooks = position.pieceSet[WhiteRook];
inline Bitboard& blackRooks = position.pieceSet[BlackRook];
inline Bitboard& whiteQueens = position.pieceSet[WhiteQueen];
inline Bitboard& blackQueens = position.pieceSet[BlackQueen];
inline std::uint8_t& blackKingSquare = position.kingSquare[Black];
inline std::uint8_t& whiteKingSquare = position.kingSquare[White];

// Material value of each code (kings count 0).
inline constexpr std::uint8_t materialValue[13] = {0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 0, 0};

// Empties the live position, its game copies, the colour to move and the ply stack.
void clearPosition();

// Drops the en-passant square, if any, from the live position and its game copy, toggling its
// key in the hash key and the pawn key as the next move would, and gives the current ply the
// new key: the repetition test compares the ply stack's keys with the table's. Only while no
// search runs.
void clearEpSquare();
