// Standard algebraic notation.
#include "notation/san.h"

#include <cstring>

#include "board/attack_tables.h"
#include "board/position.h"
#include "notation/move_text.h"

namespace {

// The longest text read; anything after it is ignored.
constexpr int SanCopyLength = 9;
// Capture, check, mate and comment signs, and the "=" of a promotion, carry nothing the
// position does not already tell.
constexpr const char* IgnoredSigns = "x+#!?=";

constexpr Move WhiteShortCastling = makeMoveCode(E1, G1, CastleWhiteShort);
constexpr Move BlackShortCastling = makeMoveCode(E8, G8, CastleBlackShort);
constexpr Move WhiteLongCastling = makeMoveCode(E1, C1, CastleWhiteLong);
constexpr Move BlackLongCastling = makeMoveCode(E8, C8, CastleBlackLong);
constexpr Move CaptureStep = Move(4 << 12);  // from a promotion's kind to its capturing twin

constexpr int NoSquare = -1;

int squareOf(char file, char rank) {
    if (!isFileLetter(file) || !isRankDigit(rank)) return NoSquare;
    return (file - 'a') + 8 * ('8' - rank);
}

bool onBoard(int square) { return square >= 0 && square < 64; }

bool rightUsable(std::uint16_t right, std::uint16_t unconfirmed) {
    return (position.castling & right) && !(position.castling & unconfirmed);
}

Move shortCastling() {
    if (sideToMove == White)
        return rightUsable(WhiteShortRight, WhiteUnconfirmed) ? WhiteShortCastling : NoMove;
    return rightUsable(BlackShortRight, BlackUnconfirmed) ? BlackShortCastling : NoMove;
}

Move longCastling() {
    if (sideToMove == White)
        return rightUsable(WhiteLongRight, WhiteUnconfirmed) ? WhiteLongCastling : NoMove;
    return rightUsable(BlackLongRight, BlackUnconfirmed) ? BlackLongCastling : NoMove;
}

// The square one step behind `to` from the mover's side: where a pushed pawn came from.
int behind(int to) { return sideToMove == White ? to + 8 : to - 8; }

bool isPawn(PieceCode code) { return code == WhitePawn || code == BlackPawn; }

// e4: the pawn stands one or, for a double step, two squares behind.
Move pawnPush(const char* text) {
    const int to = squareOf(text[0], text[1]);
    if (to == NoSquare) return NoMove;
    int from = behind(to);
    if (onBoard(from) && !isPawn(position.board[from])) from = behind(from);
    if (!onBoard(from)) return NoMove;
    return makeMoveCode(from, to, Quiet);
}

// e8Q: a push onto the last rank.
Move promotionPush(const char* text, Move kind) {
    const int to = squareOf(text[0], text[1]);
    if (to == NoSquare) return NoMove;
    const int from = behind(to);
    if (!onBoard(from)) return NoMove;
    return Move(makeMoveCode(from, to) | kind);
}

// ed8Q: a capture onto the last rank by the pawn of the named file, diagonally behind.
Move capturePromotion(const char* text, Move kind) {
    const int to = squareOf(text[1], text[2]);
    if (to == NoSquare || !isFileLetter(text[0])) return NoMove;
    const int fileStep = (text[0] - 'a') - fileOf(to);
    if (fileStep != 1 && fileStep != -1) return NoMove;
    const int from = behind(to) + fileStep;
    if (!onBoard(from)) return NoMove;
    return Move(makeMoveCode(from, to) | (kind + CaptureStep));
}

Bitboard fileMask(int file) { return 0x8080808080808080ull >> file; }
Bitboard rowMask(int row) { return Bitboard(0xFF) << (8 * (7 - row)); }

// Nbd7, R1e2, or a coordinate move e2e4.
Move fourCharacters(const char* text) {
    if (const Move kind = PromotionKind(text[3]); kind != 0) return capturePromotion(text, kind);
    if (const Move move = ParseMove(text); move != NoMove) return move;
    const int to = squareOf(text[2], text[3]);
    if (to == NoSquare) return NoMove;
    Bitboard originMask = 0;
    if (isFileLetter(text[1])) originMask = fileMask(text[1] - 'a');
    else if (isRankDigit(text[1])) originMask = rowMask('8' - text[1]);
    return FindSanOrigin(text, to, originMask);
}

// The pawn of the named file that attacks `to`, as a set of at most one square.
Bitboard capturingPawn(char file, int to) {
    const int fileStep = (file - 'a') - fileOf(to);
    if (fileStep != 1 && fileStep != -1) return 0;
    const int from = behind(to) + fileStep;
    if (!onBoard(from)) return 0;
    return bitOf(from) & position.pieceSet[sideToMove == White ? WhitePawn : BlackPawn];
}

}  // namespace

Move PromotionKind(char c) {
    switch (c) {
    case 'Q': case 'q': return Move(PromoteQueen << 12);
    case 'N': case 'n': return Move(PromoteKnight << 12);
    case 'R': case 'r': return Move(PromoteRook << 12);
    case 'B': case 'b': return Move(PromoteBishop << 12);
    default: return 0;
    }
}

Move FindSanOrigin(const char* text, int to, Bitboard originMask) {
    if (!onBoard(to)) return NoMove;
    // Black's code of each man is one above White's.
    const PieceCode black = sideToMove == White ? 0 : 1;
    const char man = text[0];
    Bitboard candidates = 0;
    bool pawn = false;
    switch (man) {
    case 'N': candidates = knightAttacks[to] & position.pieceSet[WhiteKnight + black]; break;
    case 'B': candidates = bishopAttacksFrom(to) & position.pieceSet[WhiteBishop + black]; break;
    case 'R': candidates = rookAttacksFrom(to) & position.pieceSet[WhiteRook + black]; break;
    case 'Q': candidates = queenAttacksFrom(to) & position.pieceSet[WhiteQueen + black]; break;
    case 'K': {
        // The king is where it is; a marker square would not fit the move's from field.
        const int king = position.kingSquare[sideToMove];
        if (!onBoard(king)) return NoMove;
        candidates = bitOf(king);
        originMask = ~Bitboard(0);
        break;
    }
    default:
        if (!isFileLetter(man)) return NoMove;
        candidates = capturingPawn(man, to);
        pawn = true;
        break;
    }
    candidates &= originMask;
    if (candidates == 0) return NoMove;
    const Square from = firstSquare(candidates);
    if (candidates != bitOf(from)) return NoMove;

    int kind = position.board[to] != Empty ? Capture : Quiet;
    if (pawn && position.epSquare != 0 && to == position.epSquare) kind = EnPassant;
    return makeMoveCode(from, to, kind);
}

Move ParseSan(const char* text) {
    char san[SanCopyLength + 1];
    int length = 0;
    for (int i = 0; i < SanCopyLength && text[i] != '\0'; ++i)
        if (std::strchr(IgnoredSigns, text[i]) == nullptr) san[length++] = text[i];
    san[length] = '\0';

    switch (length) {
    case 2:
        return pawnPush(san);
    case 3:
        if (std::strcmp(san, "0-0") == 0 || std::strcmp(san, "O-O") == 0) return shortCastling();
        if (const Move kind = PromotionKind(san[2]); kind != 0) return promotionPush(san, kind);
        if (const int to = squareOf(san[1], san[2]); to != NoSquare)
            return FindSanOrigin(san, to, ~Bitboard(0));
        return NoMove;
    case 4:
        return fourCharacters(san);
    case 5:
        if (std::strcmp(san, "0-0-0") == 0 || std::strcmp(san, "O-O-O") == 0) return longCastling();
        // A piece letter before a coordinate move (Ng1f3), else a coordinate promotion (e7e8q).
        if (const Move move = ParseMove(san + 1); move != NoMove) return move;
        return ParseMove(san);
    default:
        return NoMove;
    }
}
