// Positions from FEN and EPD text, and the FEN of the current position.
#include "notation/setup.h"

#include <cstdio>
#include <cstring>

#include "board/attack_tables.h"
#include "board/check.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "notation/san.h"

namespace {

// The letter of each code; a code's position in the string is the code.
constexpr char pieceLetters[] = ".PpNnBbRrQqKk";

// Move text of an EPD operand: at most 9 characters and the NUL.
constexpr int OperandTextSize = 10;

enum class Operand { None, Best, Avoid };

// The operand of the last text placed, read once the position stands.
Operand placedOperand = Operand::None;
char operandText[OperandTextSize];

const char* skipBlanks(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

PieceCode manCode(char letter) {
    for (PieceCode code = WhitePawn; code <= BlackQueen; ++code)
        if (pieceLetters[code] == letter) return code;
    return Empty;
}

// Empties everything setup will fill. gameBoard is left to be overwritten at the end, and only
// the ply entries that a game or search has used above the root are reset.
void clearForSetup() {
    position.epdAvoidMove = NoMove;
    position.epdBestMove = NoMove;
    position.occupied = 0;
    position.occupiedR90 = 0;
    position.occupiedA1H8 = 0;
    position.occupiedA8H1 = 0;
    for (PieceCode code = WhitePawn; code <= BlackQueen; ++code) position.pieceSet[code] = 0;
    position.colourSet[Black] = 0;
    position.colourSet[White] = 0;
    position.kingSquare[Black] = NoKingSquare;
    position.kingSquare[White] = NoKingSquare;
    sideToMove = White;
    gameSideToMove = White;
    position.hashKey = 0;
    position.pawnKey = 0;
    position.castling = 0;
    position.epSquare = 0;
    position.material = 0;
    position.gameEpSquare = 0;
    position.gameCastling = 0;
    for (PlyState* ply = currentPly; ply > plyStack; --ply) {
        ply->key = 0;
        ply->move = NoMove;
        ply->fifty = 0;
    }
    currentPly = plyStack;
    std::memset(position.board, 0, sizeof position.board);
}

// Reads the board field from a8 to h1; false on a character that is not part of a board, on a
// text that ends first, and on a second king of one colour.
bool readBoard(const char*& text) {
    // Eight ranks of exactly eight squares, separated by '/': a short or long rank would shift
    // every rank after it and set up another position than the one the GUI shows.
    int square = 0;
    int filled = 0;  // squares of the current rank read so far
    while (square < 64) {
        const char c = *text;
        if (c == '\0') return false;
        ++text;
        if (c >= '1' && c <= '8') {
            filled += c - '0';
            if (filled > 8) return false;
            square += c - '0';
            continue;
        }
        if (c == '/') {
            if (filled != 8) return false;
            filled = 0;
            continue;
        }
        if (filled == 8) return false;
        if (c == 'K' || c == 'k') {
            const Colour colour = c == 'K' ? White : Black;
            if (position.kingSquare[colour] != NoKingSquare) return false;
            position.kingSquare[colour] = Square(square);
            position.hashKey ^= zobristKeys[colour == White ? WhiteKing : BlackKing][square];
        } else if (const PieceCode code = manCode(c); code != Empty) {
            position.pieceSet[code] |= bitOf(square);
            position.board[square] = code;
            position.hashKey ^= zobristKeys[code][square];
            if (code == WhitePawn || code == BlackPawn) position.pawnKey ^= zobristKeys[code][square];
            position.material = std::uint8_t(position.material + materialValue[code]);
        } else {
            return false;
        }
        ++filled;
        ++square;
    }
    return true;
}

void readCastling(const char*& text) {
    for (int i = 0; i < 4; ++i) {
        const char c = *text;
        std::uint16_t right = 0;
        if (c == 'K') right = WhiteShortRight;
        else if (c == 'Q') right = WhiteLongRight;
        else if (c == 'k') right = BlackShortRight;
        else if (c == 'q') right = BlackLongRight;
        if (right == 0) {
            // The character that ends the field goes with it, unless it ends the text.
            if (c != '\0') ++text;
            return;
        }
        position.castling |= right;
        ++text;
    }
}

// Only the third and sixth ranks can hold the square a double step passed; anything else
// would index the key and en-passant tables out of range, and is read as no square.
void readEnPassant(const char*& text) {
    if (*text == '-' || *text == '\0') return;
    const char letter = *text++;
    if (*text == '\0') return;
    const char digit = *text++;
    if (letter >= 'a' && letter <= 'h' && (digit == '3' || digit == '6'))
        position.epSquare = Square((letter - 'a') + 8 * ('8' - digit));
}

// The FEN's half-move clock, the field after the en-passant square: the count of half-moves
// since the last capture or pawn move, which the fifty-move rule goes on from. 0 when the
// field is missing or is not a number (an EPD has its operations there). A count past a
// hundred draws no differently from a hundred.
std::uint16_t readHalfmoveClock(const char* enPassantField) {
    constexpr unsigned DrawnCount = 100;
    const char* text = enPassantField;
    while (*text != '\0' && *text != ' ') ++text;
    text = skipBlanks(text);
    unsigned count = 0;
    const char* digits = text;
    while (*text >= '0' && *text <= '9') {
        if (count < DrawnCount) count = count * 10 + unsigned(*text - '0');
        ++text;
    }
    if (text == digits || (*text != '\0' && *text != ' ')) return 0;
    return std::uint16_t(count < DrawnCount ? count : DrawnCount);
}

// The first "a" or "b" after the four fields decides: "am" or "bm", a blank and a move of at
// most 9 characters closed by ";" or a blank. Only the first move of the list is read.
Operand readOperand(const char* text, char* moveText) {
    while (*text != '\0' && *text != 'a' && *text != 'b') ++text;
    if (*text == '\0' || text[1] != 'm' || text[2] != ' ' || text[3] == '\0') return Operand::None;
    const Operand operand = *text == 'a' ? Operand::Avoid : Operand::Best;
    const char* move = text + 3;
    int length = 0;
    while (length < OperandTextSize - 1 && move[length] != '\0' && move[length] != ';' &&
           move[length] != ' ') {
        moveText[length] = move[length];
        ++length;
    }
    moveText[length] = '\0';
    if (move[length] != ';' && move[length] != ' ') return Operand::None;
    return operand;
}

// A right whose king or rook is not on its home square would let the generators castle with
// a man that is not there, so such a right is dropped.
void dropRightsWithoutTheirMen() {
    struct Right {
        std::uint16_t bit;
        Colour colour;
        Square king, rook;
        PieceCode rookCode;
    };
    constexpr Right rights[4] = {{WhiteShortRight, White, E1, H1, WhiteRook},
                                 {WhiteLongRight, White, E1, A1, WhiteRook},
                                 {BlackShortRight, Black, E8, H8, BlackRook},
                                 {BlackLongRight, Black, E8, A8, BlackRook}};
    for (const Right& right : rights)
        if (position.kingSquare[right.colour] != right.king || position.board[right.rook] != right.rookCode)
            position.castling &= std::uint16_t(~right.bit);
}

// A pawn never stands on its own first rank nor stays on its last: such a board follows from
// no game, and the generators would step a first-rank pawn off the board's edge.
bool pawnOnBackRank() {
    constexpr Bitboard BackRanks = 0xFF000000000000FFULL;  // a8..h8 and a1..h1
    return ((position.pieceSet[WhitePawn] | position.pieceSet[BlackPawn]) & BackRanks) != 0;
}

bool squareIsEmpty(int square) {
    return position.board[square] == Empty && position.kingSquare[White] != square &&
           position.kingSquare[Black] != square;
}

// The square a double step passed lies on the mover's sixth rank with the opponent's pawn that
// stepped just beyond it, and both the square and the one the pawn came from are empty. Any
// other square would let an en-passant capture take a man that is not that pawn, or take one
// that never made the step, so it is read as no square and the board stands as it is.
void dropImpossibleEnPassant() {
    const int ep = position.epSquare;
    if (ep == 0) return;
    const bool sixthRank = sideToMove == White ? rowOf(ep) == 2 : rowOf(ep) == 5;
    const int stepped = sideToMove == White ? ep + 8 : ep - 8;
    const int origin = sideToMove == White ? ep - 8 : ep + 8;
    const PieceCode pawn = sideToMove == White ? BlackPawn : WhitePawn;
    if (!sixthRank || position.board[stepped] != pawn || !squareIsEmpty(ep) || !squareIsEmpty(origin))
        position.epSquare = 0;
}

void deriveOccupancy() {
    for (const Colour colour : {Black, White}) {
        Bitboard men = 0;
        for (PieceCode code = colour == White ? WhitePawn : BlackPawn; code <= BlackQueen; code += 2)
            men |= position.pieceSet[code];
        if (position.kingSquare[colour] != NoKingSquare) men |= bitOf(position.kingSquare[colour]);
        position.colourSet[colour] = men;
    }
    position.occupied = position.colourSet[Black] | position.colourSet[White];
    position.occupiedR90 = rotateR90(position.occupied);
    position.occupiedA1H8 = rotateA1H8(position.occupied);
    position.occupiedA8H1 = rotateA8H1(position.occupied);
}

// A board read only in part has kings whose sets were never derived: taking both kings off
// marks the position as one that nothing may be generated, searched or played in.
bool rejectBoard() {
    position.kingSquare[Black] = NoKingSquare;
    position.kingSquare[White] = NoKingSquare;
    return false;
}

}  // namespace

bool PlacePosition(const char* text) {
    clearForSetup();
    placedOperand = Operand::None;

    text = skipBlanks(text);
    if (!readBoard(text)) return rejectBoard();
    // The rest of the engine needs exactly one king of each colour on a real square.
    if (position.kingSquare[Black] == NoKingSquare || position.kingSquare[White] == NoKingSquare)
        return rejectBoard();
    if (pawnOnBackRank()) return rejectBoard();

    text = skipBlanks(text);
    if (*text == 'w' || *text == 'W') sideToMove = White;
    else if (*text == 'b' || *text == 'B') sideToMove = Black;
    else return rejectBoard();
    ++text;

    text = skipBlanks(text);
    readCastling(text);
    dropRightsWithoutTheirMen();
    text = skipBlanks(text);
    const std::uint16_t halfmoveClock = readHalfmoveClock(text);
    readEnPassant(text);
    dropImpossibleEnPassant();

    placedOperand = readOperand(text, operandText);

    deriveOccupancy();
    // A side to move that could take the opponent's king follows no legal move: the search
    // would read the king capture as a position without moves and call it a stalemate.
    if (kingAttacked(sideToMove ^ 1)) return rejectBoard();

    plyStack[0].key = position.hashKey;
    plyStack[0].fifty = halfmoveClock;
    position.gameEpSquare = position.epSquare;
    position.gameCastling = position.castling;
    std::memcpy(position.gameBoard, position.board, sizeof position.board);
    gameSideToMove = sideToMove;

    return true;
}

bool ReadEpdOperand() {
    if (placedOperand != Operand::None) {
        const Move move = ParseSan(operandText);
        position.epdAvoidMove = placedOperand == Operand::Avoid ? move : NoMove;
        position.epdBestMove = placedOperand == Operand::Best ? move : NoMove;
        if (move == NoMove) {
            std::printf("Warning cannot recognize move: %s\r\n", operandText);
            return false;
        }
    }

    return true;
}

void WriteFen(char* buffer) {
    char* out = buffer;
    int emptyRun = 0;
    for (int square = 0; square < 64; ++square) {
        if (square > 0 && fileOf(square) == 0) {
            if (emptyRun > 0) *out++ = char('0' + emptyRun);
            emptyRun = 0;
            *out++ = '/';
        }
        char letter = '\0';
        if (square == position.kingSquare[Black]) letter = 'k';
        else if (square == position.kingSquare[White]) letter = 'K';
        else if (position.board[square] != Empty) letter = pieceLetters[position.board[square]];
        if (letter == '\0') {
            ++emptyRun;
            continue;
        }
        if (emptyRun > 0) *out++ = char('0' + emptyRun);
        emptyRun = 0;
        *out++ = letter;
    }
    if (emptyRun > 0) *out++ = char('0' + emptyRun);

    *out++ = ' ';
    *out++ = gameSideToMove == White ? 'w' : 'b';

    *out++ = ' ';
    if ((position.gameCastling & 0x3F) == 0) {
        *out++ = '-';
    } else {
        const std::uint16_t castling = position.castling;
        const bool whiteOpen = !(castling & WhiteUnconfirmed);
        const bool blackOpen = !(castling & BlackUnconfirmed);
        if (whiteOpen && (castling & WhiteShortRight)) *out++ = 'K';
        if (whiteOpen && (castling & WhiteLongRight)) *out++ = 'Q';
        if (blackOpen && (castling & BlackShortRight)) *out++ = 'k';
        if (blackOpen && (castling & BlackLongRight)) *out++ = 'q';
    }

    *out++ = ' ';
    if (position.epSquare == 0) {
        *out++ = '-';
    } else {
        *out++ = fileLetter(position.epSquare);
        *out++ = rankDigit(position.epSquare);
    }
    *out = '\0';
}
