// Coordinate move text in both directions.
#include "notation/move_text.h"

#include "board/position.h"

namespace {

// The order follows the move kinds, since MoveToText indexes this table with kind -
// CastleBlackShort.
constexpr const char* castlingText[4] = {"e8g8", "e1g1", "e8c8", "e1c1"};  // kinds 12..15
constexpr char promotionLetter[4] = {'q', 'n', 'r', 'b'};                  // kinds 4..7 and 8..11


// Zero can stand for "no such letter" because the promotion kinds start at 4.
int promotionKind(char letter) {
    for (int i = 0; i < 4; ++i)
        if (promotionLetter[i] == letter) return PromoteQueen + i;
    return 0;
}

// A right counts only while that colour's unconfirmed bits are all clear, so a castling still
// pending blocks both sides for it.
bool rightUsable(std::uint16_t castling, std::uint16_t right, std::uint16_t unconfirmed) {
    return (castling & right) && !(castling & unconfirmed);
}

// Reads at most five characters and ignores whatever follows; ParseGameMoveWord adds the check for
// an exact text.
Move parse(const char* text, const PieceCode* board, std::uint16_t castling, std::uint8_t epSquare) {
    // Going in order, this stops at the first NUL, so a short text is never read past its end.
    for (int i = 0; i < 4; ++i)
        if (text[i] == '\0') return NoMove;
    if (!isFileLetter(text[0]) || !isRankDigit(text[1]) || !isFileLetter(text[2]) || !isRankDigit(text[3]))
        return NoMove;
    // Squares count from a8 = 0 along each rank and then down the board: "e2" gives 4 + 8 * 6 =
    // 52.
    const int from = (text[0] - 'a') + 8 * ('8' - text[1]);
    const int to = (text[2] - 'a') + 8 * ('8' - text[3]);

    // A king's two squares mean a castling only while that castling is still usable; the
    // man on e8 or e1 need not be looked at, as the king stands there while it is.
    if (castling & 0x3F) {
        if (from == E8 && (castling & (BlackShortRight | BlackLongRight))) {
            if (to == C8 && rightUsable(castling, BlackLongRight, BlackUnconfirmed))
                return makeMoveCode(from, to, CastleBlackLong);
            if (to == G8 && rightUsable(castling, BlackShortRight, BlackUnconfirmed))
                return makeMoveCode(from, to, CastleBlackShort);
        }
        if (from == E1 && (castling & (WhiteShortRight | WhiteLongRight))) {
            if (to == C1 && rightUsable(castling, WhiteLongRight, WhiteUnconfirmed))
                return makeMoveCode(from, to, CastleWhiteLong);
            if (to == G1 && rightUsable(castling, WhiteShortRight, WhiteUnconfirmed))
                return makeMoveCode(from, to, CastleWhiteShort);
        }
    }

    const bool captures = board[to] != Empty;
    if (board[from] == WhitePawn || board[from] == BlackPawn) {
        if (text[4] != '\0') {
            // A fifth character that names no man is not a move we can read.
            const int kind = promotionKind(text[4]);
            if (kind == 0) return NoMove;
            // Each capturing promotion lies four above its quiet twin: 'n' gives 5, or 9 when the
            // target is occupied.
            return makeMoveCode(from, to, captures ? kind + 4 : kind);
        }
        // An en passant target is empty, so without this test the move would come out as Quiet.
        // Square 0 is a8, which no en passant can target, so 0 is free to mean "none".
        if (epSquare != 0 && epSquare == to) return makeMoveCode(from, to, EnPassant);
    }
    return makeMoveCode(from, to, captures ? Capture : Quiet);
}

}  // namespace

char* MoveToText(char* buffer, Move move) {
    const int kind = moveKind(move);
    char* out = buffer;
    if (kind >= CastleBlackShort) {
        for (const char* c = castlingText[kind - CastleBlackShort]; *c; ++c) *out++ = *c;
    } else {
        *out++ = fileLetter(moveFrom(move));
        *out++ = rankDigit(moveFrom(move));
        *out++ = fileLetter(moveTo(move));
        *out++ = rankDigit(moveTo(move));
        // The low two bits pick the letter for both groups: kinds 5 and 9 give index 1, 'n'.
        if (kind >= PromoteQueen) *out++ = promotionLetter[(kind - PromoteQueen) & 3];
    }
    *out = '\0';
    return out;
}

Move ParseGameMove(const char* text) {
    return parse(text, position.gameBoard, position.gameCastling, position.gameEpSquare);
}

Move ParseMove(const char* text) {
    return parse(text, position.board, position.castling, position.epSquare);
}

bool IsCoordinateText(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return false;
    if (!isFileLetter(text[0]) || !isRankDigit(text[1]) || !isFileLetter(text[2]) || !isRankDigit(text[3]))
        return false;
    return text.size() == 4 || std::string_view("qrbn").find(text[4]) != std::string_view::npos;
}

Move ParseGameMoveWord(std::string_view text) {
    if (!IsCoordinateText(text)) return NoMove;
    // copy adds no NUL; the zero fill supplies it, as at most five of the six bytes are
    // overwritten.
    char word[MoveTextSize] = {};
    text.copy(word, text.size());
    const Move move = ParseGameMove(word);
    if (move == NoMove) return NoMove;
    // The parser reads a promotion letter only where a pawn moves: "g1f3q" would read as g1f3.
    char written[MoveTextSize];
    // Writing the move back and comparing exposes any letter that parse passed over.
    MoveToText(written, move);
    return text == written ? move : NoMove;
}
