// Opening lines read into book moves.
#include "book/opening_line.h"

#include <cstring>
#include <sstream>

#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"
#include "search/search_plies.h"

namespace {

// The order follows the piece codes, which pair the colours from 1 up, so that manOn can turn a
// code into a Man by arithmetic.
enum Man : int { NoMan = 0, Pawn, Knight, Bishop, Rook, Queen, King };

enum class Castling { None, Short, Long };

// What a word asks for; a field left at its default is not asked.
struct MoveRequest {
    Castling castling = Castling::None;
    Man man = NoMan;
    int to = -1;
    int fromFile = -1;
    int fromRow = -1;
    int fromSquare = -1;    // a coordinate move names its origin whole
    int promotion = -1;     // kind & 3 of the promotion: 0 Q, 1 N, 2 R, 3 B
};

// Skip passes over a word without playing anything, End stops the reading with success, and
// Unreadable makes the whole line fail.
enum class Word { Move, Skip, End, Unreadable };

// Rank 8 is row 0 and rank 1 is row 7, so "e4" becomes row 4, file 4, square 36. Neither helper
// checks its characters; callers test them with isFileLetter and isRankDigit first.
int rowOfRank(char rank) { return '8' - rank; }
int squareOf(char file, char rank) { return makeSquare(rowOfRank(rank), file - 'a'); }

// The index equals the low two bits of the move kind, with or without capture: PromoteKnight is 5
// and CapturePromoteKnight 9, and both give 1. Letters of either case are taken, -1 meaning no
// promotion piece.
int promotionIndex(char c) {
    switch (c) {
    case 'Q': case 'q': return 0;
    case 'N': case 'n': return 1;
    case 'R': case 'r': return 2;
    case 'B': case 'b': return 3;
    default: return -1;
    }
}

// Capitals only, because a small b is the b-file: "bxc3" is a pawn move and "Bxc3" a bishop move.
Man manOfLetter(char c) {
    switch (c) {
    case 'N': return Knight;
    case 'B': return Bishop;
    case 'R': return Rook;
    case 'Q': return Queen;
    case 'K': return King;
    default: return NoMan;
    }
}

// The king has to be tested first, since the board holds 0 on his square. Otherwise both colours
// of a man fold together: codes 3 and 4 give (3 + 1) / 2 = 2 and 5 / 2 = 2, Knight.
Man manOn(int square) {
    if (square == position.kingSquare[sideToMove]) return King;
    const PieceCode code = position.board[square];
    return code == Empty ? NoMan : Man((code + 1) / 2);
}

bool isResult(const std::string& word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// "e2e4", "e7e8q".
bool readCoordinates(const std::string& word, MoveRequest& request) {
    if (word.size() != 4 && word.size() != 5) return false;
    if (!isFileLetter(word[0]) || !isRankDigit(word[1]) || !isFileLetter(word[2]) || !isRankDigit(word[3]))
        return false;
    // A fifth letter that names no piece leaves promotion at -1, its default, so readSan still
    // gets an untouched request after this failure.
    if (word.size() == 5 && (request.promotion = promotionIndex(word[4])) < 0) return false;
    request.fromSquare = squareOf(word[0], word[1]);
    request.to = squareOf(word[2], word[3]);
    return true;
}

// "Nf3", "Nbd7", "R1e2", "Qh4xe1", "exd5", "e8=Q", "exf8Q".
bool readSan(std::string word, MoveRequest& request) {
    std::size_t start = 0;
    request.man = manOfLetter(word[0]);
    if (request.man != NoMan) start = 1;
    else request.man = Pawn;
    std::string rest;
    for (std::size_t i = start; i < word.size(); ++i)
        if (word[i] != 'x' && word[i] != ':' && word[i] != '=') rest += word[i];

    // Only a promotion has a rank digit next to last: "exf8=Q" is "ef8Q" by now, while "exd5" is
    // "ed5" with a file letter there. Removing the piece letter leaves the destination at the end.
    if (request.man == Pawn && rest.size() >= 3 && isRankDigit(rest[rest.size() - 2])) {
        request.promotion = promotionIndex(rest.back());
        if (request.promotion < 0) return false;
        rest.pop_back();
    }
    // Two characters for the destination and at most two for the origin.
    if (rest.size() < 2 || rest.size() > 4) return false;
    const char file = rest[rest.size() - 2];
    const char rank = rest[rest.size() - 1];
    if (!isFileLetter(file) || !isRankDigit(rank)) return false;
    request.to = squareOf(file, rank);
    // What precedes the destination narrows the origin: "Qh4xe1", reduced to "h4e1", gives file 7
    // and row 4. A second file or a second rank is refused.
    for (std::size_t i = 0; i + 2 < rest.size(); ++i) {
        if (isFileLetter(rest[i]) && request.fromFile < 0) request.fromFile = rest[i] - 'a';
        else if (isRankDigit(rest[i]) && request.fromRow < 0) request.fromRow = rowOfRank(rest[i]);
        else return false;
    }
    // A pawn that names no file pushes along its own.
    if (request.man == Pawn && request.fromFile < 0) request.fromFile = fileOf(request.to);
    return true;
}

Word readWord(std::string word, MoveRequest& request) {
    if (isResult(word)) return Word::End;
    if (word == "e.p." || word[0] == '$') return Word::Skip;
    // A move number, alone ("12.", "12...") or glued to its move ("12.e4").
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    // The dot is required, which leaves "0-0" and "0-0-0" whole for the castling test below.
    if (digits > 0 && digits < word.size() && word[digits] == '.') {
        while (digits < word.size() && word[digits] == '.') ++digits;
        word.erase(0, digits);
        if (word.empty()) return Word::Skip;
    }
    while (!word.empty() && std::strchr("+#!?", word.back()) != nullptr) word.pop_back();
    if (word.empty()) return Word::Skip;  // an annotation standing alone

    if (word == "O-O" || word == "0-0") {
        request.castling = Castling::Short;
        return Word::Move;
    }
    if (word == "O-O-O" || word == "0-0-0") {
        request.castling = Castling::Long;
        return Word::Move;
    }
    if (readCoordinates(word, request) || readSan(word, request)) return Word::Move;
    return Word::Unreadable;
}

// Castlings are the kinds from 12 up and promotions 4 to 11. A coordinate request is settled by
// its two squares and promotion, so "e1g1" also finds a castling, whose from and to are the king's
// squares.
bool fits(const MoveRequest& request, Move move) {
    const int kind = moveKind(move);
    const bool castling = kind >= CastleBlackShort;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    if (request.castling != Castling::None) {
        if (!castling) return false;
        const bool isShort = kind == CastleBlackShort || kind == CastleWhiteShort;
        return isShort == (request.castling == Castling::Short);
    }
    if (to != request.to) return false;
    const bool promotion = kind >= PromoteQueen && kind <= CapturePromoteBishop;
    // A pawn reaching the last rank without a named piece fits nothing, as does a piece letter on
    // an ordinary move.
    if (promotion != (request.promotion >= 0)) return false;
    if (promotion && (kind & 3) != request.promotion) return false;
    if (request.fromSquare >= 0) return from == request.fromSquare;
    // SAN names castling only as O-O or O-O-O.
    if (castling || manOn(from) != request.man) return false;
    if (request.fromFile >= 0 && fileOf(from) != request.fromFile) return false;
    if (request.fromRow >= 0 && rowOf(from) != request.fromRow) return false;
    return true;
}

// Sets the fault and returns false, for the word that could not be played.
bool fail(OpeningLine& line, LineFault fault, const std::string& word) {
    line.fault = fault;
    line.faultyMove = word;
    return false;
}

bool playWords(std::istringstream& words, OpeningLine& line) {
    std::string word;
    while (words >> word) {
        MoveRequest request;
        const Word kind = readWord(word, request);
        if (kind == Word::End) break;
        if (kind == Word::Skip) continue;
        if (kind == Word::Unreadable) return fail(line, LineFault::Unreadable, word);
        // Tested only once a further move word has been read, so a full line followed by a result
        // is not marked as cut.
        if (line.length == BookLineCapacity) {
            line.cut = true;
            break;
        }
        Move legal[MoveListCapacity];
        const int count = legalMoves(legal);
        Move found = NoMove;
        // The scan goes on after a match to detect a second one. As the list is of legal moves, a
        // pinned man that cannot go there causes no ambiguity.
        for (int i = 0; i < count; ++i) {
            if (!fits(request, legal[i])) continue;
            if (found != NoMove) return fail(line, LineFault::Ambiguous, word);
            found = legal[i];
        }
        if (found == NoMove) return fail(line, LineFault::Illegal, word);
        // After legalMoves, whose generator confirmed any pending castling of this position.
        writeSnapshot(*plyCursor);
        makeMove(found, *plyCursor);
        ++plyCursor;
        line.moves[line.length++] = found;
    }
    if (line.length == 0) return fail(line, LineFault::NoMoves, "");
    return true;
}

}  // namespace

bool ReadOpeningLine(const std::string& text, OpeningLine& line) {
    line = OpeningLine{};
    std::istringstream words(text);
    const bool read = playWords(words, line);
    // line.length grows only after a move is made, so even after a fault it is the number of plies
    // to take back. The cursor steps down first, to the snapshot written before that move.
    for (int i = line.length - 1; i >= 0; --i) {
        --plyCursor;
        unmakeMove(line.moves[i], *plyCursor);
    }
    return read;
}
