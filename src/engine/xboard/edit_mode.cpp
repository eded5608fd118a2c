// The board of xboard's "edit" mode.
#include "engine/xboard/edit_mode.h"

#include <cctype>
#include <cstring>

namespace {

// Keeps a 64-character board that starts from a FEN's placement, is changed one edit word at a
// time, and is written back as a full FEN. The constructor falls back to an empty board when the
// placement does not read. Apply changes squares, or the colour that later men get, and Fen reads
// the result without altering it. Squares are stored in FEN order, so reading and writing both run
// straight through the array.
constexpr char NoMan = '.';

// The index of a square named by file and rank letters, -1 when they name none.
int indexOf(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
    // a8 is 0 and h1 is 63; e1 gives 7 * 8 + 4 = 60.
    return ('8' - rank) * 8 + (file - 'a');
}

}  // namespace

EditedBoard::EditedBoard(const std::string& fen) {
    squares_.fill(NoMan);
    int square = 0;
    for (const char c : fen) {
        if (c == ' ') break;
        if (c == '/') continue;
        if (c >= '1' && c <= '8') {
            square += c - '0';
        } else if (c != '\0' && std::strchr("pnbrqkPNBRQK", c) != nullptr && square < 64) {
            squares_[std::size_t(square++)] = c;
        } else {
            // 65 forces the rejection below; a man after the 64th square lands here too, before it
            // could be written past the array.
            square = 65;
        }
        if (square > 64) {
            // Not a placement after all: nothing of it is trusted.
            squares_.fill(NoMan);
            return;
        }
    }
}

bool EditedBoard::Apply(const std::string& word) {
    if (word == "c") {
        white_ = !white_;
        return true;
    }
    if (word == "#") {
        squares_.fill(NoMan);
        return true;
    }
    if (word.size() != 3) return false;
    const int square = indexOf(word[1], word[2]);
    if (square < 0) return false;
    const char man = word[0];
    if (man == 'x' || man == 'X') {
        squares_[std::size_t(square)] = NoMan;
        return true;
    }
    // xboard names every man in capitals; the colour is the mode's.
    const char upper = char(std::toupper(static_cast<unsigned char>(man)));
    // strchr also finds the string's terminating null, so a null character is ruled out first.
    if (upper == '\0' || std::strchr("PNBRQK", upper) == nullptr) return false;
    squares_[std::size_t(square)] = white_ ? upper : char(std::tolower(static_cast<unsigned char>(upper)));
    return true;
}

// Only for squares that exist: indexOf's -1 would index far outside the array.
char EditedBoard::at(char file, char rank) const { return squares_[std::size_t(indexOf(file, rank))]; }

std::string EditedBoard::Fen(Colour side, int fullmoveNumber) const {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empties = 0;
        for (int column = 0; column < 8; ++column) {
            const char c = squares_[std::size_t(row * 8 + column)];
            if (c == NoMan) {
                ++empties;
                continue;
            }
            if (empties > 0) fen += char('0' + empties);
            empties = 0;
            fen += c;
        }
        if (empties > 0) fen += char('0' + empties);
        if (row < 7) fen += '/';
    }
    fen += side == White ? " w " : " b ";
    std::string castling;
    // Castling rights are inferred from king and rook standing on their home squares, since edit
    // words carry none.
    if (at('e', '1') == 'K' && at('h', '1') == 'R') castling += 'K';
    if (at('e', '1') == 'K' && at('a', '1') == 'R') castling += 'Q';
    if (at('e', '8') == 'k' && at('h', '8') == 'r') castling += 'k';
    if (at('e', '8') == 'k' && at('a', '8') == 'r') castling += 'q';
    fen += castling.empty() ? "-" : castling;
    fen += " - 0 " + std::to_string(fullmoveNumber > 0 ? fullmoveNumber : 1);
    return fen;
}
