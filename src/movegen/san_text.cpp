// Standard algebraic notation of moves.
#include "movegen/san_text.h"

#include <cstring>

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "notation/move_text.h"

namespace {

// The four castlings are the highest move kinds, 12 to 15, so one comparison covers them.
bool isCastling(Move move) { return moveKind(move) >= CastleBlackShort; }
bool isLong(Move move) {
    return moveKind(move) == CastleBlackLong || moveKind(move) == CastleWhiteLong;
}

// The man that stands on the square: kings are not on the board, only in kingSquare.
char pieceLetter(int square) {
    // This test has to come before the board look-up: the board shows a king's square as empty,
    // and the default below would turn that into 'P'.
    if (position.kingSquare[White] == square || position.kingSquare[Black] == square) return 'K';
    switch (position.board[square]) {
    case WhiteKnight: case BlackKnight: return 'N';
    case WhiteBishop: case BlackBishop: return 'B';
    case WhiteRook: case BlackRook: return 'R';
    case WhiteQueen: case BlackQueen: return 'Q';
    default: return 'P';
    }
}

char promotionLetter(Move move) {
    switch (moveKind(move)) {
    case PromoteQueen: case CapturePromoteQueen: return 'Q';
    case PromoteKnight: case CapturePromoteKnight: return 'N';
    case PromoteRook: case CapturePromoteRook: return 'R';
    case PromoteBishop: case CapturePromoteBishop: return 'B';
    default: return '\0';
    }
}

// En passant has to be listed by kind, since its target square is empty. The capturing promotions
// are the consecutive kinds 8 to 11.
bool isCapture(Move move) {
    const int kind = moveKind(move);
    return kind == Capture || kind == EnPassant || (kind >= CapturePromoteQueen && kind <= CapturePromoteBishop);
}

// '+', '#' or nothing: whether the move checks and whether it leaves no legal reply.
char checkMark(Move move) {
    PlayedLine line;
    if (!line.play(move) || !sideToMoveInCheck()) return '\0';
    Move replies[MoveListCapacity];
    return legalMoves(replies) == 0 ? '#' : '+';
}

}  // namespace

char* MoveToSan(char* buffer, Move move) {
    char* out = buffer;
    // The legal moves for the rivals that name a file or a rank.
    Move moves[MoveListCapacity];
    // The same list serves the search for rivals below. As it holds legal moves only, a pinned man
    // that could otherwise reach the square does not lengthen the text.
    const int count = legalMoves(moves);
    const int from = moveFrom(move);
    const int to = moveTo(move);
    if (isCastling(move)) {
        std::strcpy(out, isLong(move) ? "O-O-O" : "O-O");
        out += std::strlen(out);
    } else {
        const char piece = pieceLetter(from);
        if (piece == 'P') {
            // A capturing pawn is named by its file alone, as in "exd5"; a push starts directly
            // with the target square.
            if (isCapture(move)) *out++ = fileLetter(from);
        } else {
            *out++ = piece;
            // Another man of the same kind that can reach the square names the file, the rank
            // or both of this one.
            bool rival = false, sameFile = false, sameRank = false;
            for (int i = 0; i < count; ++i) {
                const int other = moveFrom(moves[i]);
                if (moveTo(moves[i]) != to || other == from || isCastling(moves[i]) ||
                    pieceLetter(other) != piece)
                    continue;
                rival = true;
                sameFile = sameFile || fileOf(other) == fileOf(from);
                sameRank = sameRank || rowOf(other) == rowOf(from);
            }
            // The file is preferred, the rank is used when a rival shares the file, and both when
            // rivals share each. Knights on b1 and f3 give "Nbd2"; rooks on a1 and a5 give "R1a3";
            // a queen on a1 with others on a8 and h1 gives "Qa1h8".
            if (rival && (!sameFile || sameRank)) *out++ = fileLetter(from);
            if (rival && sameFile) *out++ = rankDigit(from);
        }
        if (isCapture(move)) *out++ = 'x';
        *out++ = fileLetter(to);
        *out++ = rankDigit(to);
        if (const char promotion = promotionLetter(move)) {
            *out++ = '=';
            *out++ = promotion;
        }
    }
    // The mark comes last because it needs the move played; checkMark takes it back before
    // returning.
    if (const char mark = checkMark(move)) *out++ = mark;
    *out = '\0';
    return out;
}

std::string SanLine(const Move* moves, int count) {
    std::string line;
    PlayedLine played;
    for (int i = 0; i < count; ++i) {
        // The SAN is the position's before the move, and only a legal move has one.
        if (!isLegalMove(moves[i])) break;
        char san[SanTextSize];
        MoveToSan(san, moves[i]);
        if (!played.play(moves[i])) break;
        if (!line.empty()) line += ' ';
        line += san;
    }
    return line;
}
